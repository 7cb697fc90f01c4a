/*
 * Builds the two hooks that connect an opening-song repick to the launcher's sheet and rebuild
 * request. Each hook keeps its own copy of the services, so both work after this function has
 * returned and do not hold on to `providers`.
 */
#include "widgets/mix_page/launcher_opener_repick.h"

#include "services/mix/mix_launch_services.h"
#include "widgets/mix_launcher/opener_reselect_sheet.h"
#include "widgets/mix_launcher/pool_restatement.h"
#include "widgets/mix_launcher/send_rebuild_mix_with_seed.h"
#include <QCoroTask>

OpenerRepickHooks launcherOpenerRepick(const ProviderRegistry& providers)
{
    const MixLaunchServices services = MixLaunchServices::from(providers);
    OpenerRepickHooks hooks;
    hooks.showReselectSheet = [services](QWidget* context, OpenerReselectRequest request) {
        return showOpenerReselectSheet(context, services, std::move(request.suggestions), std::move(request.currentLabel),
                                       std::move(request.labelOf), std::move(request.scope));
    };
    // Unknown playlists become the empty list here, because the rebuild call takes plain lists and
    // could not otherwise be given an unset one.
    hooks.rebuildWithSeed = [services](QWidget* context, std::optional<QStringList> mainPlaylists, OpenerSeed seed,
                                       std::optional<QStringList> vocalsPlaylists) {
        return sendRebuildMixWithSeed(context, services, poolRestatementFor(mainPlaylists, QStringLiteral("main")),
                                      std::move(seed), poolRestatementFor(vocalsPlaylists, QStringLiteral("vocals")));
    };
    return hooks;
}
