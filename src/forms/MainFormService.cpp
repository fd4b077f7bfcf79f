// Service state, service commands, watchdogs and the restart request of the main window.
#include "forms/MainForm.h"

namespace forms {

void TfrmServicesControlMain::WireServiceEvents() {}

}  // namespace forms
