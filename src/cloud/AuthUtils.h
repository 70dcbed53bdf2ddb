#pragma once
// The sign-in kinds the game records, the settings-store key they are kept under and the index
// of the scene a restart loads. Plain constants shared by the sign-in manager and its readers.

namespace varnel::Cloud {

struct AuthUtils {
    static constexpr const char* LOGGED_TYPE = "LOGGED_TYPE";
    static constexpr int NONE = 0;
    static constexpr int EM = 1;
    static constexpr int GG = 2;
    static constexpr int FB = 3;
    static constexpr int GUEST = 4;
    static constexpr int APPLE = 5;
    static constexpr int MENUSCENE = 0;
};

}  // namespace varnel::Cloud
