package org.lumo.game;

/** Test-side helpers that run in the JVM next to AppActivity (same package, same class loader). */
public final class HostTestDriver {
    private HostTestDriver() {}

    /** Loads the game library into AppActivity's class loader, so its native methods resolve. */
    public static void load(String path) { System.load(path); }

    /** Calls AppActivity.MessageBox from a new Java thread and waits for it. */
    public static void messageBoxFromThread(String text, String title) throws InterruptedException {
        Thread thread = new Thread(() -> AppActivity.MessageBox(text, title), "host-ui");
        thread.start();
        thread.join();
    }

    /** Amount of the i-th payment of thread t: varied, so a lost or doubled one changes the sum. */
    public static int amount(int t, int i) { return 1 + (t * 7 + i) % 13; }

    /**
     * {@code threads} Java threads each call nativePaySuccess {@code perThread} times; returns the sum
     * of the amounts once all have finished.
     */
    public static long payFromThreads(int threads, int perThread) throws InterruptedException {
        Thread[] workers = new Thread[threads];
        long sum = 0;
        for (int t = 0; t < threads; ++t) {
            final int id = t;
            workers[t] = new Thread(() -> {
                for (int i = 0; i < perThread; ++i) {
                    AppActivity.nativePaySuccess(amount(id, i));
                }
            }, "host-store-" + t);
            for (int i = 0; i < perThread; ++i) {
                sum += amount(t, i);
            }
        }
        for (Thread w : workers) {
            w.start();
        }
        for (Thread w : workers) {
            w.join();
        }
        return sum;
    }

    private static Thread[] buyers = new Thread[0];
    private static final java.util.concurrent.atomic.AtomicInteger recordedAnswers =
        new java.util.concurrent.atomic.AtomicInteger();

    /**
     * Starts {@code threads} Java threads that each complete {@code perThread} purchases through
     * AppActivity.purchaseCompleted, as a store's listener does, and returns the sum of their amounts at
     * once; buying() tells when they are done.
     */
    public static long startBuying(int threads, int perThread) {
        buyers = new Thread[threads];
        recordedAnswers.set(0);
        long sum = 0;
        for (int t = 0; t < threads; ++t) {
            final int id = t;
            buyers[t] = new Thread(() -> {
                for (int i = 0; i < perThread; ++i) {
                    if (AppActivity.purchaseCompleted(amount(id, i)) == AppActivity.PAY_RECORDED) {
                        recordedAnswers.incrementAndGet();
                    }
                }
            }, "host-store-" + t);
            for (int i = 0; i < perThread; ++i) {
                sum += amount(t, i);
            }
        }
        for (Thread b : buyers) {
            b.start();
        }
        return sum;
    }

    /** True while a thread of startBuying is still buying. */
    public static boolean buying() {
        for (Thread b : buyers) {
            if (b.isAlive()) {
                return true;
            }
        }
        return false;
    }

    /** How many purchases of startBuying the game answered PAY_RECORDED. */
    public static int recordedAnswers() { return recordedAnswers.get(); }
}
