#pragma once

#include "foundation/ClassBaseOneUnit.h"

#include <QString>
#include <functional>
#include <memory>

class IInfoView;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TComponent;
class TFormBase;
class TMergeLoadBase;

// What the two merge windows share around their own lists and choices: the
// row that chooses the merge file, the start and close buttons, the scratch
// tables made when the window shows, the progress while an archive is read
// and the log window of a load. The window keeps the controls as its own
// members (their names are the window's) and owns its merge.
class TMergeWindowPart {
public:
    explicit TMergeWindowPart(TFormBase &form);

    // "Файл для слияния", the chosen path (read only) and "Выбрать", which
    // runs choose.
    QHBoxLayout *MakeFileRow(QLabel *&label, QLineEdit *&edit, QPushButton *&button,
                             const std::function<void()> &choose);
    // leading (a note, stretched), "Начать загрузку", which runs onStart,
    // and "Закрыть (Esc)". Made after the window's own controls, so that Tab
    // reaches the buttons last.
    QHBoxLayout *MakeButtons(QWidget *leading, QPushButton *&start, QPushButton *&close,
                             const std::function<void()> &onStart);

    // The scratch tables when the window shows; when the database lacks
    // them the reason is shown and the window closes itself.
    bool PrepareTables(TMergeLoadBase &merge);
    // The dialog offering the institution's archives of the merge's kind
    // (npp: the code as the names carry it); empty when cancelled.
    static QString AskArchive(const TMergeLoadBase &merge, const QString &npp);
    // The archive read into the merge under a progress window; its path in
    // the file row, or the reason in a warning and the row cleared.
    bool OpenArchive(TMergeLoadBase &merge, const QString &path);
    // The information window a load writes its lines into, not yet shown.
    static std::unique_ptr<IInfoView> CreateLog();
    // The finished log shown with its OK button alone, until the user closes it.
    static void ShowLog(IInfoView &log);

    // The window for the institution of lpuCode, modal, when the institution
    // loads; false when it did not.
    template <class TForm> static bool Execute(QWidget *parent, TComponent *component, const QString &lpuCode);

private:
    TFormBase &m_form;
    QLineEdit *m_edit = nullptr;
};

template <class TForm> bool TMergeWindowPart::Execute(QWidget *parent, TComponent *component, const QString &lpuCode)
{
    auto form = MakeObject<TForm>(parent);
    form->SetData(component);
    if (!form->Lpu().Load(lpuCode))
        return false;
    form->exec();
    return true;
}
