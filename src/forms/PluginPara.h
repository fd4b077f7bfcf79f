// The plug-in parameter dialog: shows and edits the [Config] section of a plug-in's own parameter
// file, <tool folder><DLL file name>.Config.ini, one grid row per parameter.
#pragma once
#include <string>

#include "ui/Controls.h"
#include "ui/Grid.h"

namespace forms {

class TfrmPluginPara : public ui::Form {
public:
    TfrmPluginPara();

    ui::Grid agd1{this};
    ui::Panel pnlButtons{this};
    ui::Button btnSavePara{&pnlButtons};

    std::string FDllConfigName;  // full path of the parameter file, set before the dialog is shown

    void FormShow(ui::Control& sender);
    void btnSaveParaClick(ui::Control& sender);
};

// The dialog of the current use; null when none is open.
extern TfrmPluginPara* frmPluginPara;

// One use of the dialog for a plug-in DLL name (taken as it is, even empty): created, filled from
// the file, shown modally, freed. `toolFolder` ends in a backslash; by default the folder of the
// running executable.
void ShowPluginParaDialog(const std::string& DllName, const std::string& toolFolder);
void ShowPluginParaDialog(const std::string& DllName);

}  // namespace forms
