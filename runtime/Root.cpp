/*
 * Builds a game out of its layers: BuildGame fills in a missing host and services, constructs
 * GameApp and then installs the providers through which the game code reaches the concrete
 * classes. The providers and the registered views are global state, so a second BuildGame replaces
 * them for the whole process. Settings are read when the host is made and when the services start,
 * and must be loaded by then. The two private classes adapt the host bridge and the embedded
 * servers to the interfaces the game expects.
 */
#include "runtime/Root.h"

#include "common/Settings.h"
#include "common/ui/UIMgr.h"
#include "engine/audio/Audio.h"
#include "engine/render/Renderer.h"
#include "game/board/DialogScreens.h"
#include "game/cash/BalanceCompleteDialog.h"
#include "game/cash/BalanceDialog.h"
#include "game/cash/CashHost.h"
#include "game/cash/LotteryV1Service.h"
#include "game/cash/RedeemDialog.h"
#include "game/meta/CollectionDialog.h"
#include "game/meta/DailyRewardDialog.h"
#include "game/meta/GetLivesDialog.h"
#include "game/meta/GoldRewardDialog.h"
#include "game/meta/LifeCounter.h"
#include "game/meta/MetaDialogs.h"
#include "game/meta/RewardBoxDialogs.h"
#include "game/meta/SettingDialog.h"
#include "game/meta/Store.h"
#include "game/meta/ThemeStoreDialog.h"
#include "game/meta/TitleView.h"
#include "game/shell/GameToHost.h"
#include "game/shell/ShellProviders.h"
#include "game/shell/TitleProviders.h"
#include "host/ScriptedHost.h"
#include "network/TimeHttpClient.h"
#include "services/Services.h"

namespace tt::runtime {
namespace {

// The cash dialogs' redemption pages, through the host bridge.
class BridgeCashHost : public ICashHost {
 public:
  void OpenPointView() override { GameToHost::OpenPointView(); }
  void OpenCheckView() override { GameToHost::OpenCheckView(); }
};

// Start has three outcomes: an empty LocalServices when the setting turns embedding off, true with
// an empty address when the servers did not start, and true with their base address when they run.
// Callers can thus tell a disabled service from a failed one.
class EmbeddedServices : public ILocalServices {
 public:
  LocalServices Start(const std::string& dataDir, const std::string& assetsDir) override {
    if (!Settings::GetBool("services.embedded", true)) return {};
    // Without a data folder the database path is passed as empty text instead of "/services.db",
    // which would point at the file system root.
    const int port = services::StartEmbedded(static_cast<int>(Settings::GetInt("services.port", 18640)),
                                             dataDir.empty() ? "" : dataDir + "/services.db", assetsDir);
    if (port <= 0 || !services::Embedded()) return {true, {}};
    return {true, services::Embedded()->BaseUrl()};
  }
  void Stop() override { services::StopEmbedded(); }
};

}  // namespace

void InstallProviders() {
  Provider<ITuning>::Install(std::make_shared<ABTuning>());
  Provider<IAnalytics>::Install(std::make_shared<StatisticAnalytics>());
  Provider<IFrameworkHost>::Install(std::make_shared<HostBridgeCalls>());
  Provider<IAdvertisements>::Install(std::make_shared<ShellAdvertisements>());
  Provider<IRewards>::Install(std::make_shared<StatisticRewards>());
  Provider<IMetaScreens>::Install(std::make_shared<ShellMetaScreens>());
  TimeHttpClient::InstallNetworkTime();
  Provider<IMetaGame>::Install(std::make_shared<TitleMetaGame>());
  // MetaDialogs is built around the provider installed on the line above, so the two lines cannot
  // be swapped. If MetaDialogs came first, TitleMetaGame would end up as the installed provider
  // and the dialogs would be bypassed.
  Provider<IMetaGame>::Install(std::make_shared<MetaDialogs>(Provider<IMetaGame>::Current()));
  // Wraps the ShellMetaScreens installed earlier, so that installation has to stay above this one.
  Provider<IMetaScreens>::Install(std::make_shared<DialogScreens>(Provider<IMetaScreens>::Current()));
  Provider<ITitleActions>::Install(std::make_shared<ShellTitleActions>());
  Provider<ILifeClock>::Install(std::make_shared<CounterLifeClock>());
  // The cash controllers reach the cash service through its version 1/2 client.
  Provider<ILotteryService>::Install(std::make_shared<LotteryV1Service>());
  // The title screen's side screens that exist open by their class names.
  UIMgr::RegisterView<SettingDialog>();
  UIMgr::RegisterView<GetLivesDialog>();
  // The collection and the two stores.
  UIMgr::RegisterView<Store>();
  UIMgr::RegisterView<ThemeStoreDialog>();
  UIMgr::RegisterView<CollectionDialog>();
  UIMgr::RegisterView<GoldRewardDialog>();
  // The cash dialogs: the title screen's cash and redeem buttons open the redeem dialog.
  Provider<ICashHost>::Install(std::make_shared<BridgeCashHost>());
  UIMgr::RegisterView<RedeemDialog>();
  UIMgr::RegisterView<BalanceDialog>();
  UIMgr::RegisterView<BalanceCompleteDialog>();
  // The reward boxes and the daily check-in.
  UIMgr::RegisterView<StarRewardBoxDialog>();
  UIMgr::RegisterView<RewardBoxDialog>();
  UIMgr::RegisterView<SigninRewardBoxDialog>();
  UIMgr::RegisterView<DailyRewardDialog>();
}

std::shared_ptr<ILocalServices> MakeEmbeddedServices() { return std::make_shared<EmbeddedServices>(); }

std::shared_ptr<host::DesktopHost> MakeDesktopHost(const DesktopOptions& options, const std::string& dataDir) {
  host::DesktopHostOptions o = host::DesktopHostOptions::From(options, dataDir);
  o.overlaySortingOrder = UIMgr::kAboveAllSortingOrder;
  o.removeAdsSku = Settings::GetString("host.removeAdsSku");
  return std::make_shared<host::DesktopHost>(std::move(o));
}

// Takes the config by value and fills its gaps before moving it into GameApp; config must not be
// read after the move. The caller owns the returned game.
std::unique_ptr<GameApp> BuildGame(GameAppConfig config) {
  if (!config.host) config.host = std::make_shared<host::ScriptedHost>();
  if (!config.services) config.services = MakeEmbeddedServices();
  auto app = std::make_unique<GameApp>(std::move(config));  // resets every singleton
  InstallProviders();
  return app;
}

}  // namespace tt::runtime
