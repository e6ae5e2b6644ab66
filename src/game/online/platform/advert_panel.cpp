/*
 * Each update reads the seconds left and shows either the countdown with the give-up button or the
 * ready text with the collect button. Closing only destroys the node; OnDestroy then drops the
 * back button listener and closes the advert.
 */
#include "game/online/platform/advert_panel.h"

#include "engine/assets/binder.h"
#include "engine/widgets/text.h"
#include "services/services.h"

namespace gemward {

REGISTER_TYPE(AdvertPanel);

void AdvertPanel::Describe(Binder& binder) {
  FIELDS(status, giveUpButton, collectButton, waitingText, readyText);
  METHOD(Close);
}

void AdvertPanel::Close() { node().Destroy(); }

void AdvertPanel::Update() {
  const int secondsLeft = Services::Get().advert.SecondsLeft();
  status->SetText(secondsLeft > 0 ? Translate(waitingText.name, secondsLeft) : readyText.text());
  giveUpButton->SetActive(secondsLeft > 0);
  collectButton->SetActive(secondsLeft == 0);
}

void AdvertPanel::OnDestroy() {
  BackButtonManager::RemoveListenerToInstance(this);
  Services::Get().advert.Close();
}

}  // namespace gemward
