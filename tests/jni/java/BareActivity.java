package org.lumo.game;

/** A host activity without any of the game's methods: every call falls back to its default. */
public final class BareActivity {
    private BareActivity() {}

    public static int unrelated() { return 7; }
}
