/*
 * Passes the back key to the newest open handler, or to the scene's default event if there is
 * none. Handlers are added and removed by their components, and the end of the list is the top of
 * the stack.
 */
#include "game/ui/popups/back_button_manager.h"

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/core/app.h"
#include "engine/core/device.h"

namespace gemward {

REGISTER_TYPE(BackButtonManager);
REGISTER_TYPE(QuitOnEscapeOrBack);

void BackButtonManager::Describe(Binder& binder) { FIELDS(defualtBackButtonFunction); }

void BackButtonManager::AddListenerToInstance(Ref<Component> handler) {
  if (instance) instance->AddListener(std::move(handler));
}

void BackButtonManager::RemoveListenerToInstance(Ref<Component> handler) {
  if (instance) instance->RemoveListener(std::move(handler));
}

void BackButtonManager::AddListener(Ref<Component> handler) {
  if (std::ranges::count(backFunctionList, handler) == 0) backFunctionList.push_back(std::move(handler));
}

void BackButtonManager::OnBackButtonClicked() {
  // This holds back the default event as well as the handlers.
  if (*isBlocked) return;
  // A handler that was destroyed while open must not hold the key for ever.
  std::erase(backFunctionList, nullptr);
  if (backFunctionList.empty()) {
    LogDebug("[BackButton] Taken by the screen");
    return defualtBackButtonFunction();
  }
  LogDebug("[BackButton] Taken by {}", backFunctionList.back()->node().path());
  // The list is not touched after this call, so the handler may take itself off during it. The
  // cast throws for a component that is no IBackButtonFunction.
  dynamic_cast<IBackButtonFunction&>(*backFunctionList.back()).OnBackButtonClick();
}

void BackButtonManager::Update() {
  // If several managers are alive, only the one held by instance answers the key.
  if (Input::Get().backPressed() && instance.get() == this) OnBackButtonClicked();
}

void QuitOnEscapeOrBack::Update() {
  // Reads the key directly, so neither the stack nor isBlocked holds it back.
  if (Input::Get().backPressed()) App::Get().Quit();
}

}  // namespace gemward
