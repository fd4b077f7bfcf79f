// Our small forms toolkit over user32/comctl32, in one include for the forms: each control owns its
// window (created in the constructor, destroyed in the destructor) and holds its properties in C++;
// events are plain callbacks. Text is UTF-8; UTF-16 only at the Win32 call. One class per header.
#pragma once
#include "ui/Bevel.h"
#include "ui/Button.h"
#include "ui/ButtonBase.h"
#include "ui/CheckBox.h"
#include "ui/Control.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/Memo.h"
#include "ui/PageControl.h"
#include "ui/Panel.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include "ui/TabSheet.h"
#include "ui/Timer.h"
#include "ui/TrayIcon.h"
#include "ui/WinControl.h"
