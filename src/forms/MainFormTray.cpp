// Notification-area mode and the server tools of the main window.
#include "forms/MainForm.h"

namespace forms {

void TfrmServicesControlMain::WireTrayEvents() {}

}  // namespace forms
