#pragma once

#include "support/client.h"

namespace gemward {

// Reports ranked wins for the signed-in player straight to the server, as the battle scene would, and
// leaves their experience to the season's track as the battle scene does.
void WinRankedMatches(Client& client, int count);

// Opens the main menu again, as coming back from another scene does.
void ReloadMainMenu(Client& client);

// Waits for the rewards popup and takes it away.
void CollectRewards(Client& client);

}  // namespace gemward
