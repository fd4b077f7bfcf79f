// Server settings pages and the database-connection list of the main window.
#include "forms/MainForm.h"

namespace forms {

void TfrmServicesControlMain::WireConfigEvents() {}

}  // namespace forms
