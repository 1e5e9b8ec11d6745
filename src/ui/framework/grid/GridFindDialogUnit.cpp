/*
 * Provides the grid's find dialog and the test a cell text must pass. Each "find next" press reads
 * the widgets into TGridFindOptions and hands them to the OnFind callback, which does the search
 * and uses Matches on cells; a false result is reported in a message box.
 */
#include "ui/framework/grid/GridFindDialogUnit.h"

#include "foundation/UiSeamUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

bool TGridFindOptions::Matches(const QString &cellText) const
{
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    switch (match) {
    case WholeField:
        // Only the cell text is trimmed, not the search text, so a search text with blanks around
        // it never matches a whole field.
        return cellText.trimmed().compare(text, cs) == 0;
    case FromStart:
        // FromStart and AnyPart compare the cell as it is, leading blanks included.
        return cellText.startsWith(text, cs);
    case AnyPart:
    default:
        return cellText.contains(text, cs);
    }
}

TGridFindDialog::TGridFindDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GridFindDialog"));
    setWindowTitle(QStringLiteral("Поиск в найденном"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout();
    EditText = new QLineEdit(this);
    form->addRow(QStringLiteral("Текст:"), EditText);
    CBColumn = new QComboBox(this);
    form->addRow(QStringLiteral("Где искать:"), CBColumn);
    CBMatch = new QComboBox(this);
    // Options casts the chosen index straight to TMatch, so these items must stay in the order of
    // that enum; the same holds for the direction items and TDirection.
    CBMatch->addItems(
        {QStringLiteral("С любой частью поля"), QStringLiteral("Поле целиком"), QStringLiteral("С начала поля")});
    form->addRow(QStringLiteral("Совпадение:"), CBMatch);
    CBDirection = new QComboBox(this);
    CBDirection->addItems({QStringLiteral("Вниз"), QStringLiteral("Вверх"), QStringLiteral("Везде")});
    form->addRow(QStringLiteral("Направление:"), CBDirection);
    CBCase = new QCheckBox(QStringLiteral("Учитывать регистр"), this);
    form->addRow(QString(), CBCase);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *find = buttons->addButton(QStringLiteral("Найти далее"), QDialogButtonBox::ActionRole);
    find->setDefault(true);
    QPushButton *close = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(find, &QPushButton::clicked, this, &TGridFindDialog::FindNext);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TGridFindDialog::SetColumns(const QStringList &titles, int current)
{
    CBColumn->clear();
    CBColumn->addItem(QStringLiteral("Во всех колонках"));
    CBColumn->addItems(titles);
    // Item 0 stands for all columns, so column i is item i + 1; a current column out of range
    // selects all columns.
    CBColumn->setCurrentIndex(current >= 0 && current < titles.size() ? current + 1 : 0);
}

void TGridFindDialog::SetText(const QString &text)
{
    EditText->setText(text);
}

TGridFindOptions TGridFindDialog::Options() const
{
    TGridFindOptions options;
    options.text = EditText->text();
    // All columns gives -1 here.
    options.column = CBColumn->currentIndex() - 1;
    // std::max turns a missing selection (-1) into the first value.
    options.match = static_cast<TGridFindOptions::TMatch>(std::max(0, CBMatch->currentIndex()));
    options.direction = static_cast<TGridFindOptions::TDirection>(std::max(0, CBDirection->currentIndex()));
    options.caseSensitive = CBCase->isChecked();
    return options;
}

void TGridFindDialog::FindNext()
{
    const TGridFindOptions options = Options();
    // An empty text or no callback does nothing, not even the message.
    if (options.text.isEmpty() || !OnFind)
        return;
    if (!OnFind(options))
        Ui().MessageDialog(QStringLiteral("Значение \"") + options.text + QStringLiteral("\" не найдено."),
                           windowTitle(), mbOK, mtInformation);
    // After "Везде" found one, the next press goes on downwards.
    if (options.direction == TGridFindOptions::Everywhere)
        CBDirection->setCurrentIndex(TGridFindOptions::Down);
}
