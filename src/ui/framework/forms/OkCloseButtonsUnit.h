#pragma once

class QBoxLayout;
class QPushButton;
class TFormBase;

// The button pair of a dialog that is confirmed with F9 and closed with Esc:
// "OK (F9)" (BBOK) and "Закрыть (Esc)" (BBCancel), added to layout on the
// widget the layout manages. The buttons trigger the form's ActionOK and
// ActionClose, which are enabled here; what OK does stays the form's own.
void AddOkCloseButtons(TFormBase &form, QBoxLayout &layout, QPushButton *&ok, QPushButton *&close);
