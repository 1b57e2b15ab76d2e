#include "Platform/GameServiceAuthProvider.h"

namespace tessavo {

void DesktopGameServiceAuthProvider::setAuthenticateHandler(Handler handler) {
    // The state is known at once: no prompt, no error, not signed in.
    if (handler) handler(GameServiceSignInReport{});
}

void DesktopGameServiceAuthProvider::loadPhoto(PhotoCompletion completion) {
    if (completion) completion(QImage(), std::string("No game service on this desktop"));
}

} // namespace tessavo
