/*
 * Previews the items of a TSectorAddressImport in a read-only five-column table and applies them
 * to the sector on OK. SetImport keeps the import pointer and the file caption, then calls Fill.
 * Fill colours each row by its match state, sums up the counts and enables OK only when there are
 * houses to add. ActionOkExecute asks about unmatched rows and passes the import callbacks that
 * put its crossing and row-deletion questions to the user. It then applies the import and reports
 * how many addresses were added.
 */
#include "ui/screens/FormSectorAddrImportUnit.h"

#include "domain/SectorAddressImportUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/forms/OkCloseButtonsUnit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using TItem = TSectorAddressImport::TItem;

// Cells are enabled and selectable but not editable. An invalid colour leaves the default
// background.
QTableWidgetItem *Cell(const QString &text, const QColor &background)
{
    auto *cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (background.isValid())
        cell->setBackground(background);
    return cell;
}

} // namespace

TFormSectorAddrImport::TFormSectorAddrImport(QWidget *parent) : TFormBase(parent)
{
    SetVersion(QStringLiteral("TFormSectorAddrImport"), QStringLiteral("1.0.0.1"),
               QStringLiteral("15.12.2026\\15.12.2026"));
    setObjectName(QStringLiteral("FormSectorAddrImport"));
    setWindowTitle(QStringLiteral("Загрузка адресов участка из файла"));
    resize(1000, 560);

    auto *column = new QVBoxLayout(this);
    LabelFile = new QLabel(this);
    LabelFile->setObjectName(QStringLiteral("LabelFile"));
    LabelSummary = new QLabel(this);
    LabelSummary->setObjectName(QStringLiteral("LabelSummary"));
    LabelSummary->setStyleSheet(QStringLiteral("font-weight: bold;"));
    GridRows = new QTableWidget(0, 5, this);
    GridRows->setObjectName(QStringLiteral("GridRows"));
    GridRows->setHorizontalHeaderLabels({QStringLiteral("Строка"), QStringLiteral("Населенный пункт"),
                                         QStringLiteral("Улица"), QStringLiteral("Дома"),
                                         QStringLiteral("Что будет сделано")});
    GridRows->verticalHeader()->hide();
    GridRows->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridRows->setWordWrap(false);
    GridRows->horizontalHeader()->setStretchLastSection(true);
    column->addWidget(LabelFile);
    column->addWidget(GridRows, 1);
    column->addWidget(LabelSummary);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    AddOkCloseButtons(*this, *buttons, BBOK, BBClose);
    column->addLayout(buttons);
    ActionOK->setEnabled(true);
    ActionClose->setEnabled(true);
    connect(ActionOK, &QAction::triggered, this, [this] { ActionOkExecute(); });
    FirstFocusControl = GridRows;
}

TFormSectorAddrImport::~TFormSectorAddrImport() = default;

void TFormSectorAddrImport::SetImport(TSectorAddressImport *import, const QString &fileText)
{
    m_import = import;
    LabelFile->setText(fileText);
    Fill();
}

void TFormSectorAddrImport::Fill()
{
    // The grid is emptied first, so a null import leaves it empty.
    GridRows->setRowCount(0);
    if (!m_import)
        return;
    const QList<TItem> &items = m_import->Items;
    GridRows->setRowCount(static_cast<int>(items.size()));
    for (int i = 0; i < items.size(); ++i) {
        const TItem &item = items.at(i);
        QColor color;
        // An unmatched item gets the first colour. A matched one that crosses other addresses or
        // holds rows gets the second. Any other item gets none.
        if (!item.Matched())
            color = QColor(0xFF, 0xC8, 0xC8);
        else if (!item.Crossing.isEmpty() || item.HoldsRows)
            color = QColor(0xFF, 0xFF, 0xB0);
        QString what = item.Describe();
        // Only the part of Describe's text after its first ": " goes into the last column.
        what = what.mid(what.indexOf(QStringLiteral(": ")) + 2);
        GridRows->setItem(i, 0, Cell(QString::number(item.Row.Line), color));
        GridRows->setItem(i, 1, Cell(item.Row.Settlement, color));
        GridRows->setItem(i, 2, Cell(item.Row.Street, color));
        GridRows->setItem(i, 3, Cell(item.Row.Houses, color));
        GridRows->setItem(i, 4, Cell(what, color));
        // The tooltip carries the whole text, since the stretched last column may cut it off.
        GridRows->item(i, 4)->setToolTip(what);
    }
    GridRows->resizeColumnsToContents();
    // Columns 1 to 3 are first fitted to their contents, then capped at 220 pixels; the last
    // column stretches.
    for (int c = 1; c < 4; ++c)
        GridRows->setColumnWidth(c, qMin(GridRows->columnWidth(c), 220));
    LabelSummary->setText(QStringLiteral("Строк: ") + QString::number(items.size()) +
                          QStringLiteral(", сопоставлено: ") + QString::number(m_import->MatchedCount()) +
                          QStringLiteral(", не сопоставлено: ") + QString::number(m_import->UnmatchedCount()) +
                          QStringLiteral(", адресов к добавлению: ") + QString::number(m_import->HouseCount()));
    // Both the button and the action are switched, so neither can start an import that would add
    // no houses.
    BBOK->setEnabled(m_import->HouseCount() > 0);
    ActionOK->setEnabled(m_import->HouseCount() > 0);
}

void TFormSectorAddrImport::ActionOkExecute()
{
    if (!m_import || m_import->HouseCount() == 0)
        return;
    const int unmatched = m_import->UnmatchedCount();
    // Any answer but Yes stops before anything is applied.
    if (unmatched > 0 &&
        Ui().MessageDialog(QStringLiteral("Не сопоставлено строк списка: ") + QString::number(unmatched) +
                               QStringLiteral(".\r\nОни не будут внесены в участок.\r\nВНЕСТИ ОСТАЛЬНЫЕ?"),
                           QStringLiteral("Внимание"), mbYes | mbNo, mtWarning) != mrYes)
        return;
    TSectorAddressImport::TAnswers answers;
    // The Yes/No/Cancel result goes to the import as it is; DeleteRows, by contrast, turns its
    // answer into a bool.
    answers.Crossing = [](const TItem &item, const QString &house) {
        return Ui().MessageDialog(TSectorAddressImport::CrossingQuestion(item, house), QStringLiteral("Внимание"),
                                  mbYes | mbNo | mbCancel, mtWarning);
    };
    answers.DeleteRows = [](const TItem &item) {
        return Ui().MessageDialog(TSectorAddressImport::DeleteRowsQuestion(item), QStringLiteral("Внимание"),
                                  mbYes | mbNo, mtWarning) == mrYes;
    };
    // Taken before Apply runs, so the report is measured against the number of addresses offered.
    const int requested = m_import->HouseCount();
    const TSectorAddressImport::TApply result = m_import->Apply(answers);
    // On failure the errors are shown and the dialog stays open.
    if (result == TSectorAddressImport::TApply::Failed) {
        Ui().MessageDialog(m_import->Errors().GetText(), QStringLiteral("Ошибка"), mbOK, mtError);
        return;
    }
    // Any result other than Applied or Failed counts nothing as added: with 10 requested, all 10
    // are reported as rejected or cancelled.
    const int added = result == TSectorAddressImport::TApply::Applied ? m_import->Added : 0;
    Ui().MessageDialog(QStringLiteral("Всего заявлено адресов: ") + QString::number(requested) +
                           QStringLiteral("\r\nДобавлено адресов: ") + QString::number(added) +
                           QStringLiteral("\r\nОтбраковано\\отменено адресов: ") + QString::number(requested - added),
                       QStringLiteral("Завершено"), mbOK, mtInformation);
    // Cancel ends the whole list, as in the address lists.
    SetModalResult(result == TSectorAddressImport::TApply::Applied ? mrOk : mrCancel);
}
