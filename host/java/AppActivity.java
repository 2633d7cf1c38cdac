package org.lumo.game;

import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/**
 * The host activity as the game's native library sees it: the static methods the game calls by name
 * and the two native callbacks it implements. This desktop/JVM version records every call and answers
 * from fields a test (or a launcher) sets; it loads no library itself.
 */
public final class AppActivity {
    private AppActivity() {}

    // ---- answers
    public static volatile boolean network = true;
    public static volatile boolean loggedIn = false;
    public static volatile int newVersion = 0;
    /** Titles reported installed by IsDownloadProject*, e.g. "Alder". */
    public static final Set<String> installed = new HashSet<>();
    /** A method of this name throws instead of answering (exception handling tests). */
    public static volatile String throwIn = "";

    // ---- record: "name" or "name:argument", in call order
    private static final List<String> calls = new ArrayList<>();

    public static synchronized String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    private static void record(String name, String argument) {
        synchronized (AppActivity.class) {
            calls.add(argument == null ? name : name + ":" + argument);
        }
        if (name.equals(throwIn)) {
            throw new IllegalStateException("host method " + name + " failed");
        }
    }

    private static void record(String name) { record(name, null); }

    private static int installedAnswer(String title) {
        record("IsDownloadProject" + title);
        synchronized (installed) {
            return installed.contains(title) ? 1 : 0;
        }
    }

    // ---- Facebook
    public static void FBLogin() { record("FBLogin"); loggedIn = true; }
    public static boolean getIsFBLogined() { record("getIsFBLogined"); return loggedIn; }
    public static void FBPostWithDialog(String text) { record("FBPostWithDialog", text); }
    public static void FBInviteFriend() { record("FBInviteFriend"); }

    // ---- device
    public static boolean isNetwork() { record("isNetwork"); return network; }
    public static int IsNewVersionAvailable() { record("IsNewVersionAvailable"); return newVersion; }

    // ---- ads
    public static void showAd() { record("showAd"); }
    public static void hideAd() { record("hideAd"); }
    public static void showUnityAds() { record("showUnityAds"); }
    public static void displayInterstitial() { record("displayInterstitial"); }

    // ---- store
    public static void buy300Coins() { record("buy300Coins"); }
    public static void buy945Coins() { record("buy945Coins"); }
    public static void buy1725Coins() { record("buy1725Coins"); }
    public static void buy3750Coins() { record("buy3750Coins"); }
    public static void buy13500Coins() { record("buy13500Coins"); }
    public static void buy60000Coins() { record("buy60000Coins"); }

    // ---- free coins and links
    public static void LikeOnFB() { record("LikeOnFB"); }
    public static void ShareOnAndroid() { record("ShareOnAndroid"); }
    public static int IsDownloadProjectRowan() { return installedAnswer("Rowan"); }
    public static int IsDownloadProjectHazel() { return installedAnswer("Hazel"); }
    public static int IsDownloadProjectWillow() { return installedAnswer("Willow"); }
    public static int IsDownloadProjectCedar() { return installedAnswer("Cedar"); }
    public static int IsDownloadProjectLarch() { return installedAnswer("Larch"); }
    public static int IsDownloadProjectMaple() { return installedAnswer("Maple"); }
    public static int IsDownloadProjectAlder() { return installedAnswer("Alder"); }
    public static int IsDownloadProjectBirch() { return installedAnswer("Birch"); }
    public static void DownloadProjectAlder() { record("DownloadProjectAlder"); }
    public static void DownloadProjectBirch() { record("DownloadProjectBirch"); }
    public static void DownloadProjectCedar() { record("DownloadProjectCedar"); }
    public static void DownloadProjectHazel() { record("DownloadProjectHazel"); }
    public static void DownloadProjectMaple() { record("DownloadProjectMaple"); }
    public static void DownloadProjectLumo() { record("DownloadProjectLumo"); }
    public static void OpenMoreGame() { record("OpenMoreGame"); }

    // ---- implemented by the game library
    /** A purchase of {@code amount} coins has completed. Any thread. */
    static native void nativePaySuccess(int amount);
    /** Shows the game's message box. Any thread. */
    static native void MessageBox(String text, String title);
}
