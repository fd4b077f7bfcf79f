// The plug-in list and the plug-in commands of the main window.
#include "forms/MainForm.h"

namespace forms {

void TfrmServicesControlMain::WirePluginsEvents() {}

}  // namespace forms
