#pragma once

// The host's banner ad.
class AdmobHelper {
public:
    // Host "showAd" ()V; isAdShowing becomes true when the host has the method.
    static void showAd();
    // Host "hideAd" ()V; isAdShowing becomes false when the host has the method.
    static void hideAd();

    static bool isAdShowing;
};
