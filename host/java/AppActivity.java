package org.lumo.game;

import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.Timer;
import java.util.TimerTask;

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

    // ---- completed purchases, handed to the game until it has stored them
    /** nativePaySuccess answers: the game stored the purchase, so the store may acknowledge it. */
    public static final int PAY_RECORDED = 1;
    /** The game could not store it yet (not started, or its storage cannot write): deliver it again later. */
    public static final int PAY_RETRY = 0;
    /** Not an amount a purchase brings: never deliver it again. */
    public static final int PAY_REFUSED = -1;
    /** Milliseconds before a purchase the game could not store is delivered again; 0 leaves it to redeliverPending(). */
    public static volatile long redeliverMillis = 2000;

    /** One completed purchase the game has not stored yet (compared by identity: two of 300 are two). */
    private static final class Unacknowledged {
        final int coins;

        Unacknowledged(int coins) { this.coins = coins; }
    }

    private static final List<Unacknowledged> unacknowledged = new ArrayList<>();
    /** Held while purchases are delivered again, so that no two deliveries of one purchase overlap. */
    private static final Object redelivering = new Object();
    private static boolean redeliveryScheduled = false;
    private static Timer redeliveryTimer;

    /**
     * The store completed a purchase of {@code coins}: the game gets it now, and again later until it has
     * stored it, as a store re-delivers a purchase that was not acknowledged. Any thread; returns the
     * game's answer.
     */
    public static int purchaseCompleted(int coins) {
        int answer = nativePaySuccess(coins);
        if (answer == PAY_RETRY) {
            synchronized (unacknowledged) {
                unacknowledged.add(new Unacknowledged(coins));
            }
            scheduleRedelivery();
        }
        return answer;
    }

    /**
     * Delivers every purchase the game has not stored yet again, oldest first; returns how many still
     * wait. The timer calls it, and so may the activity when it resumes. Any thread.
     */
    public static int redeliverPending() {
        synchronized (redelivering) {
            List<Unacknowledged> due;
            synchronized (unacknowledged) {
                due = new ArrayList<>(unacknowledged);
            }
            for (Unacknowledged purchase : due) {
                if (nativePaySuccess(purchase.coins) != PAY_RETRY) {
                    synchronized (unacknowledged) {
                        unacknowledged.remove(purchase);
                    }
                }
            }
            return pendingPurchases();
        }
    }

    /** Purchases completed but not yet stored by the game. */
    public static int pendingPurchases() {
        synchronized (unacknowledged) {
            return unacknowledged.size();
        }
    }

    private static void scheduleRedelivery() {
        synchronized (unacknowledged) {
            long delay = redeliverMillis;
            if (delay <= 0 || redeliveryScheduled || unacknowledged.isEmpty()) {
                return;
            }
            redeliveryScheduled = true;
            if (redeliveryTimer == null) {
                redeliveryTimer = new Timer("purchase-redelivery", true);
            }
            redeliveryTimer.schedule(new TimerTask() {
                @Override
                public void run() {
                    synchronized (unacknowledged) {
                        redeliveryScheduled = false;
                    }
                    redeliverPending();
                    scheduleRedelivery();
                }
            }, delay);
        }
    }

    // ---- implemented by the game library
    /**
     * A purchase of {@code amount} coins has completed. Any thread. Answers PAY_RECORDED, PAY_RETRY or
     * PAY_REFUSED; purchaseCompleted acts on the answer.
     */
    static native int nativePaySuccess(int amount);
    /** Shows the game's message box. Any thread. */
    static native void MessageBox(String text, String title);
}
