#pragma once

// Asks the host for the Facebook login state; keeps none itself.
class FBData {
public:
    static FBData* getInstance();
    // Host "getIsFBLogined" ()Z; false when the host lacks it.
    bool getIsFBLogined();

private:
    FBData() = default;
};
