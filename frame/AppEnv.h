// AppEnv: the static environment settings of the program: build kind, region, server selections
// and their address tables, the base (design) screen size and the letterbox direction.
//
// Apart from letterBoxDirection, which every screen update of the system manager rewrites, these
// are configuration offered to the rest of the program; nothing changes them after start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace BaseSystem {

class AppEnv {
public:
    AppEnv() = delete;

    enum class LetterBoxDirection : int32_t { TopBottom = 0, LeftRight = 1, Count = 2 };
    enum class RegionType : int32_t { Japan = 0, Count = 1 };
    enum class BuildType : int32_t { Production = 0, Develop = 1, Count = 2 };
    enum class ActionServerType : int32_t { name = 0, Count = 1 };
    enum class FileServerType : int32_t { name = 0, Count = 1 };
    enum class PaymentServerType : int32_t { name = 0, Count = 1 };
    enum class BrisaConnectTargetType : int32_t { develop = 0, preview = 1, server_private = 2, release = 3, Count = 4 };

    /// Build time stamp, seconds since 1970-01-01 UTC.
    static constexpr int64_t BuildTime = 1492080904;
    /// The design size of the app space, in app units.
    static constexpr float BaseWidth = 1184.0f;
    static constexpr float BaseHeight = 792.0f;

    /// Which screen edges get the bars: TopBottom when the screen is as wide as the base shape or
    /// narrower, LeftRight when it is wider.
    static inline LetterBoxDirection letterBoxDirection = LetterBoxDirection::TopBottom;

    static RegionType Region() { return mRegion; }
    static void SetRegion(RegionType v) { mRegion = v; }
    static BuildType Build() { return mBuild; }
    static void SetBuild(BuildType v) { mBuild = v; }
    static ActionServerType actionServerType() { return mActionServerType; }
    static void SetActionServerType(ActionServerType v) { mActionServerType = v; }
    static FileServerType fileServerType() { return mFileServerType; }
    static void SetFileServerType(FileServerType v) { mFileServerType = v; }
    static PaymentServerType paymentServerType() { return mPaymentServerType; }
    static void SetPaymentServerType(PaymentServerType v) { mPaymentServerType = v; }
    static BrisaConnectTargetType BrisaConnectTarget() { return mBrisaConnectTargetType; }
    static void SetBrisaConnectTarget(BrisaConnectTargetType v) { mBrisaConnectTargetType = v; }

    /// Server addresses, indexed by their server-type enumeration (placeholders).
    static inline std::array<std::string, static_cast<size_t>(ActionServerType::Count)> actionServerUrl{"url"};
    static inline std::array<std::string, static_cast<size_t>(FileServerType::Count)> fileServerUrl{"url"};
    static inline std::array<std::string, static_cast<size_t>(PaymentServerType::Count)> paymentServerUrl{"url"};
    /// Names of the connection targets, indexed by BrisaConnectTargetType.
    static constexpr std::array<const char*, static_cast<size_t>(BrisaConnectTargetType::Count)> brisaConnectTargetType{
        "develop", "preview", "server_private", "release"};

private:
    static inline RegionType mRegion = RegionType::Japan;
    static inline BuildType mBuild = BuildType::Develop;
    static inline ActionServerType mActionServerType = ActionServerType::name;
    static inline FileServerType mFileServerType = FileServerType::name;
    static inline PaymentServerType mPaymentServerType = PaymentServerType::name;
    static inline BrisaConnectTargetType mBrisaConnectTargetType = BrisaConnectTargetType::develop;
};

}  // namespace BaseSystem
