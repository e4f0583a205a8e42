/*
 * Plays one set of options twice, first with the comparison policy swapped in, and hands the first
 * game's ad figures to the second; a first run that fails ends it there.
 */
#include "app/PolicyComparison.h"

#include "app/Game.h"
#include "engine/Log.h"

namespace app {

int RunComparingPolicy(Options options) {
    if (!options.seed) options.seed = ClockSeed();  // one seed for both runs
    Options underPolicy = options;
    underPolicy.adsPolicy = options.comparePolicy;
    underPolicy.adsPolicyFile = options.comparePolicyFile;
    underPolicy.comparePolicy.reset();
    underPolicy.comparePolicyFile.clear();
    underPolicy.report.clear();  // its figures go into the report of the run asked for
    // Cleared only now, since underPolicy took its policy from here.
    options.comparePolicy.reset();
    engine::Log::Info("Balancing run under " + underPolicy.adsPolicyFile + " for the comparison, seed " +
                      std::to_string(*options.seed));
    playtest::AdRun compared;
    {
        // This scope destroys the first game before the second is built, so its figures are taken
        // out first.
        Game game(underPolicy);
        if (const int status = game.Run(); status != 0) return status;
        compared = game.adsSeen();
    }
    engine::Log::Info("Balancing run as asked, seed " + std::to_string(*options.seed));
    Game game(options);
    game.CompareWith(std::move(compared));
    return game.Run();
}

}  // namespace app
