package org.korvel.cpp;

import java.util.ArrayList;
import java.util.List;

// Stand-in for the host activity: records every static call the game makes and calls the game's
// three native methods back, the video outcome from a thread of its own, as an advert network would.
public class AppActivity {
    static {
        // As the real activity's System.loadLibrary does: the VM binds the exported natives and
        // hands itself to JNI_OnLoad.
        System.load(System.getProperty("mandapora.library"));
    }

    private static final List<String> calls = new ArrayList<>();
    private static Thread advertThread;

    private static synchronized void record(String call) {
        calls.add(call + " on " + Thread.currentThread().getName());
    }

    // Every call since the last take, one a line.
    public static synchronized String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static void openURL() { record("openURL()"); }

    public static void openPrivacyPolicy() { record("openPrivacyPolicy()"); }

    public static void RateUs() { record("RateUs()"); }

    public static void requestNewInterstitial() { record("requestNewInterstitial()"); }

    public static void ShowFullScreenAd() { record("ShowFullScreenAd()"); }

    public static void ShowRewardedVideo() {
        record("ShowRewardedVideo()");
        advertThread = new Thread(() -> {
            callSetRewardedVideoCompleted(true);
            callSetRewardedVideoClosed(true);
        }, "advert-network");
        advertThread.start();
    }

    public static void openShare() { record("openShare()"); }

    public static void saveToGallary(String fileName) { record("saveToGallary(" + fileName + ")"); }

    // The banner is placed: reported on the calling thread.
    public static void placeBanner(float ratio) { callScaleMyView(ratio); }

    // A video outcome reported on the calling thread.
    public static void reportVideo(boolean closed, boolean completed) {
        callSetRewardedVideoClosed(closed);
        callSetRewardedVideoCompleted(completed);
    }

    // Waits until the advert thread has delivered its callbacks; its name, or "" if none ran.
    public static String joinAdvertThread() throws InterruptedException {
        if (advertThread == null) return "";
        advertThread.join();
        return advertThread.getName();
    }

    static native void callScaleMyView(float ratio);

    static native void callSetRewardedVideoClosed(boolean result);

    static native void callSetRewardedVideoCompleted(boolean result);
}
