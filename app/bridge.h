#pragma once
// The game's one way to the host activity "org/korvel/cpp/AppActivity".
#include <string>

class BridgeClass {
public:
    BridgeClass() = delete;
    static void openURL();
    static void openPrivacyPolicy();
    static void RateUs();
    // At most one request until the next show.
    static void RequestFullScreenAd();
    static void ShowFullScreenAd();
    static void ShowRewardedVideo();
    static bool checkRewardedVideoClosed();
    static bool checkRewardedVideoCompleted();
    static void setRewardedVideoClosed();
    static void setRewardedVideoCompleted();
    // Squeezes the running scene to the stored banner ratio over 0.5 s.
    static void scaleMyView();
    // Captures the running scene, unsqueezed, to "imageNameToSave.png" and offers it for sharing.
    static void openShareDialog();
    static void saveToGallary(const std::string& fileName);
};
