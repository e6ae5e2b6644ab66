#pragma once

#include "support/client.h"

namespace gemward {

// Brings a client that has opened no scene to where the title and the download would leave it: the managers
// made, a new guest signed in, and the configuration and the start-up data loaded.
void SignInDirectly(Client& client, const std::string& playerName);

// Signs in as above, takes the decks that the title would take, and opens the main menu. Unless told to
// stop there, it goes on past the greeting of the day's first visit.
void EnterMainMenu(Client& client, const std::string& playerName, bool passGreeting = true);

// In the main menu: takes the day's login rewards, closes the calendar and the news that follow, and waits
// for the season that the menu asks for after them.
void PassDailyGreeting(Client& client);

// In the main menu: opens the deck picker of a mode's cell and presses the battle button with the first deck.
void PressBattle(Client& client, const char* cell);

// From a match's end: closes the dialogues and reward popups that come first, then leaves the result page.
void LeaveBattleResult(Client& client);

}  // namespace gemward
