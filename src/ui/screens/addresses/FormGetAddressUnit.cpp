/*
 * A modal dialog that edits one TClassAddress. The address holds a 15-digit code split into
 * region, district, city, settlement and street parts, plus house, flat, post index and a house
 * list. Each level row shows the classifier's place name and code, and its button opens a grid
 * picker over the classifier query for that level. A new choice at one level zeroes every level
 * below it, and then all rows are refreshed. Typed fields are written into the address when they
 * lose focus and are read back from it. OK reads them once more, validates, and asks for
 * confirmation before accepting with warnings. SetData must supply a connection first, and
 * FormShow lays out the rows once, from what the address enables.
 */
#include "ui/screens/addresses/FormGetAddressUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/AddressClassifierUnit.h"
#include "domain/ClassAddressUnit.h"
#include "domain/HouseListUnit.h"
#include "foundation/CFUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/forms/FormInfoViewUnit.h"
#include "ui/framework/forms/OkCloseButtonsUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/list/FormGridViewUnit.h"
#include "ui/framework/list/FrameFilterGridUnit.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// This is the starting width of the caption column; the constructor widens it to fit the widest
// caption in bold.
constexpr int kLabelWidth = 108;

// One entry per level, in level order: the suffix of each row's widget object names, and the row
// caption.
const char *const kLevelNames[] = {"Reg", "Raion", "City", "Village", "Street"};
const char *const kLevelCaptions[] = {"Область", "Район", "Город", "Село", "Улица"};

// Where each level sits in the 15-digit code (from 0) and how wide it is.
constexpr int kPartStart[] = {0, 2, 5, 8, 11};
// The widths add up to 15, the code length RefreshLevels requires before it shows any level.
constexpr int kPartWidth[] = {2, 3, 3, 3, 4};

// Accepts the range 0x0410–0x044F plus 0x0401 and 0x0451; digits and Latin letters are not letters
// here.
bool IsCyrillicLetter(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x0401 || u == 0x0451 || (u >= 0x0410 && u <= 0x044F);
}

// A part counts as unset when it is empty or all zeros: "000" and "0000" are unset, while "010" is
// set.
bool IsNone(const QString &part)
{
    return part.isEmpty() || part.count(QLatin1Char('0')) == part.size();
}

// A width of 0 or less leaves the label free to size itself, which the house and flat captions
// use.
QLabel *NewLabel(const QString &caption, QWidget *parent, int width = kLabelWidth)
{
    auto *label = new QLabel(caption, parent);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

// A maxLength of 0 or less keeps the edit's default limit.
QLineEdit *NewEdit(const QString &name, QWidget *parent, int maxLength = 0)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QToolButton *NewButton(const QString &name, const QString &text, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    // As speed buttons: clicked, never focused.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedWidth(24);
    return button;
}

QFrame *NewRow(const QString &name, QWidget *parent, QVBoxLayout *column)
{
    auto *row = new QFrame(parent);
    row->setObjectName(name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    column->addWidget(row);
    return row;
}

// A read-only edit takes the colour of the given palette role as its background, which sets it
// apart from the typed fields.
void PaintReadOnly(QLineEdit *edit, QPalette::ColorRole role)
{
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(role));
    edit->setPalette(palette);
}

} // namespace

TFormGetAddress::TFormGetAddress(QWidget *parent)
    : TFormBase(parent), m_address(std::make_unique<TClassAddress>()),
      m_classifier(std::make_unique<TAddressClassifier>())
{
    SetVersion(QStringLiteral("TFormGetAddress"), QStringLiteral("1.0.0.5"), QStringLiteral("21.06.2010\\06.10.2016"));
    setObjectName(QStringLiteral("FormGetAddress"));
    setWindowTitle(QStringLiteral("Выбор адреса"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(409, 254);

    // Allowed characters are backspace (8), the digits and 0x0410–0x044F. Unlike IsCyrillicLetter,
    // this set does not include 0x0401 and 0x0451.
    AllowedChars.insert(QChar(8));
    for (char16_t c = u'0'; c <= u'9'; ++c)
        AllowedChars.insert(QChar(c));
    for (char16_t c = 0x0410; c <= 0x044F; ++c)
        AllowedChars.insert(QChar(c));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(3);

    // Each level row holds a caption, a read-only name edit, pick and clear buttons, and a
    // read-only code edit. The lambdas capture the level, so one handler serves all five rows.
    for (int level = 0; level < kLevels; ++level) {
        const QString name = QLatin1String(kLevelNames[level]);
        QFrame *row = NewRow(QStringLiteral("Panel") + name, this, column);
        PanelLevel[level] = row;
        LabelLevel[level] = NewLabel(QString::fromUtf8(kLevelCaptions[level]), row);
        EditLevel[level] = NewEdit(QStringLiteral("Edit") + name, row);
        PaintReadOnly(EditLevel[level], QPalette::ToolTipBase);
        SBLevel[level] = NewButton(QStringLiteral("SB") + name, QStringLiteral("…"),
                                   QStringLiteral("Выбрать из справочника (Enter)"), row);
        SBDelLevel[level] =
            NewButton(QStringLiteral("SBDel") + name, QStringLiteral("×"), QStringLiteral("Очистить (Delete)"), row);
        EditIdLevel[level] = NewEdit(QStringLiteral("EditId") + name, row);
        PaintReadOnly(EditIdLevel[level], QPalette::Button);
        EditIdLevel[level]->setFocusPolicy(Qt::NoFocus);
        // Place codes shown for the first four levels are 11 digits, while the street row shows
        // the full 15-digit address code; this is why its box is wider.
        EditIdLevel[level]->setFixedWidth(level == lvStreet ? 118 : 90);
        auto *rowLayout = static_cast<QHBoxLayout *>(row->layout());
        rowLayout->addWidget(LabelLevel[level]);
        rowLayout->addWidget(EditLevel[level], 1);
        rowLayout->addWidget(SBLevel[level]);
        rowLayout->addWidget(SBDelLevel[level]);
        rowLayout->addWidget(EditIdLevel[level]);
        connect(SBLevel[level], &QToolButton::clicked, this, [this, level] { ActionSelectExecute(level, true); });
        connect(SBDelLevel[level], &QToolButton::clicked, this, [this, level] { ActionDeleteExecute(level); });
        // Enter, the arrows and Delete go to SelectiveKeyDown, and typed characters go to
        // CSKeyPress, where a Cyrillic letter opens the picker.
        SetOnKeyDown(EditLevel[level], [this](QWidget *sender, int &key, Qt::KeyboardModifiers shift) {
            SelectiveKeyDown(sender, key, shift);
        });
        SetOnKeyPress(EditLevel[level], [this](QWidget *sender, QChar &key) { CSKeyPress(sender, key); });
    }

    PanelHouse = NewRow(QStringLiteral("PanelHouse"), this, column);
    LabelHouse = NewLabel(QStringLiteral("Дом"), PanelHouse);
    // House and flat numbers take at most 4 characters, the house index 3 and the flat index 1.
    EditHouse = NewEdit(QStringLiteral("EditHouse"), PanelHouse, 4);
    EditHouse->setFixedWidth(50);
    LabelIndHouse = NewLabel(QStringLiteral("/Инд. дома"), PanelHouse, 0);
    EditIndHouse = NewEdit(QStringLiteral("EditIndHouse"), PanelHouse, 3);
    EditIndHouse->setFixedWidth(40);
    PanelFlat = new QFrame(PanelHouse);
    PanelFlat->setObjectName(QStringLiteral("PanelFlat"));
    auto *flatLayout = new QHBoxLayout(PanelFlat);
    flatLayout->setContentsMargins(12, 0, 0, 0);
    flatLayout->setSpacing(3);
    LabelRoom = NewLabel(QStringLiteral("Кв."), PanelFlat, 0);
    EditRoom = NewEdit(QStringLiteral("EditRoom"), PanelFlat, 4);
    EditRoom->setFixedWidth(50);
    LabelIndRoom = NewLabel(QStringLiteral("/Инд. кв."), PanelFlat, 0);
    EditIndRoom = NewEdit(QStringLiteral("EditIndRoom"), PanelFlat, 1);
    EditIndRoom->setFixedWidth(30);
    for (QWidget *w : {static_cast<QWidget *>(LabelRoom), static_cast<QWidget *>(EditRoom),
                       static_cast<QWidget *>(LabelIndRoom), static_cast<QWidget *>(EditIndRoom)})
        flatLayout->addWidget(w);
    auto *houseLayout = static_cast<QHBoxLayout *>(PanelHouse->layout());
    houseLayout->addWidget(LabelHouse);
    houseLayout->addWidget(EditHouse);
    houseLayout->addWidget(LabelIndHouse);
    houseLayout->addWidget(EditIndHouse);
    houseLayout->addWidget(PanelFlat);
    houseLayout->addStretch(1);

    PanelHouseRange = NewRow(QStringLiteral("PanelHouseRange"), this, column);
    LabelHouseRange = NewLabel(QStringLiteral("Перечень домов"), PanelHouseRange);
    EditHouseRange = NewEdit(QStringLiteral("EditHouseRange"), PanelHouseRange);
    PaintReadOnly(EditHouseRange, QPalette::ToolTipBase);
    SBHouseRange = NewButton(QStringLiteral("SBHouseRange"), QStringLiteral("⌂"),
                             QStringLiteral("Ввести перечень домов (Enter)"), PanelHouseRange);
    SBHouseRangeHelp =
        NewButton(QStringLiteral("SBHouseRangeHelp"), QStringLiteral("?"), QStringLiteral("Справка"), PanelHouseRange);
    auto *rangeLayout = static_cast<QHBoxLayout *>(PanelHouseRange->layout());
    rangeLayout->addWidget(LabelHouseRange);
    rangeLayout->addWidget(EditHouseRange, 1);
    rangeLayout->addWidget(SBHouseRange);
    rangeLayout->addWidget(SBHouseRangeHelp);
    connect(SBHouseRange, &QToolButton::clicked, this, [this] { SBHouseRangeClick(); });
    connect(SBHouseRangeHelp, &QToolButton::clicked, this, [this] { SBHouseRangeHelpClick(); });

    PanelIndex = NewRow(QStringLiteral("PanelIndex"), this, column);
    LabelPostIndex = NewLabel(QStringLiteral("Индекс"), PanelIndex);
    EditPostIndex = NewEdit(QStringLiteral("EditPostIndex"), PanelIndex, 6);
    EditPostIndex->setFixedWidth(70);
    static_cast<QHBoxLayout *>(PanelIndex->layout())->addWidget(LabelPostIndex);
    static_cast<QHBoxLayout *>(PanelIndex->layout())->addWidget(EditPostIndex);
    static_cast<QHBoxLayout *>(PanelIndex->layout())->addStretch(1);

    column->addStretch(1);
    auto *buttonPanel = new QFrame(this);
    buttonPanel->setObjectName(QStringLiteral("PanelButtons"));
    auto *buttonLayout = new QHBoxLayout(buttonPanel);
    buttonLayout->setContentsMargins(0, 4, 0, 0);
    buttonLayout->addStretch(1);
    AddOkCloseButtons(*this, *buttonLayout, BBOK, BBClose);
    column->addWidget(buttonPanel);
    connect(ActionOK, &QAction::triggered, this, [this] { ActionOkExecute(); });

    // Numbers accept digits only. The index fields go through the character-set filter and are
    // upper-cased. All these edits share the Enter/arrow navigation.
    for (QLineEdit *edit : {EditHouse, EditRoom, EditPostIndex})
        SetOnKeyPress(edit, &TFormBase::KeyPressOnlyDigits);
    for (QLineEdit *edit : {EditIndHouse, EditIndRoom})
        SetOnKeyPress(edit, [this](QWidget *sender, QChar &key) { IndexKeyPress(sender, key); });
    for (QLineEdit *edit : {EditHouse, EditIndHouse, EditRoom, EditIndRoom, EditHouseRange, EditPostIndex})
        SetOnKeyDown(edit, [this](QWidget *sender, int &key, Qt::KeyboardModifiers shift) {
            SelectiveKeyDown(sender, key, shift);
        });

    // The caption of the field with the focus turns bold: the column of
    // captions is as wide as its widest caption in bold, so that none is
    // cut while its field is being filled.
    QList<QLabel *> captions(LabelLevel.begin(), LabelLevel.end());
    captions << LabelHouse << LabelHouseRange << LabelPostIndex;
    int captionWidth = kLabelWidth;
    for (QLabel *label : std::as_const(captions)) {
        QFont bold = label->font();
        bold.setBold(true);
        // A 2 px margin is added. For example, a bold caption measuring 120 px widens every
        // caption to 122 px.
        captionWidth = std::max(captionWidth, QFontMetrics(bold).horizontalAdvance(label->text()) + 2);
    }
    for (QLabel *label : std::as_const(captions))
        label->setFixedWidth(captionWidth);

    // The dialog starts in the region name edit.
    FirstFocusControl = EditLevel[lvRegion];
}

TFormGetAddress::~TFormGetAddress() = default;

void TFormGetAddress::SetData(TComponent *component)
{
    TFormBase::SetData(component);
    // The address keeps the connection, and Classifier() copies it from there on each use, so
    // SetData must come before any lookup.
    m_address->SetConnection(component);
}

void TFormGetAddress::FormShow()
{
    // The m_laidOut flag makes the layout run once per dialog. Later calls skip it and keep the
    // fixed size set the first time.
    if (!m_laidOut) {
        m_laidOut = true;
        // Only the rows the address can take are shown; the dialog is as
        // tall as what remains.
        PanelHouse->setVisible(m_address->HouseEnabled());
        PanelFlat->setVisible(m_address->FlatEnabled());
        PanelHouseRange->setVisible(m_address->HouseListMode());
        PanelIndex->setVisible(m_address->PostIndexEnabled);
        PanelLevel[lvStreet]->setVisible(m_address->StreetEnabled());
        layout()->activate();
        // The size is fixed to the current width and to the height the layout needs once the
        // hidden rows drop out.
        setFixedSize(width(), layout()->sizeHint().height());
    }
    TFormBase::FormShow();
    // With reload set, an empty code takes the default code before the rows are filled.
    ShowAddress(true);
}

// --- the address and the fields --------------------------------------------------

QString TFormGetAddress::Shown(const std::optional<QString> &name)
{
    // A name that is found is returned as is. A missing one shows the classifier's errors, clears
    // its messages, and leaves the row's name empty.
    if (name)
        return *name;
    ShowFormError(m_classifier->Errors().GetText());
    m_classifier->Messages.Clear();
    return QString();
}

void TFormGetAddress::RefreshLevels()
{
    // All rows are cleared first, so levels that are now unset show nothing.
    for (int level = 0; level < kLevels; ++level) {
        EditLevel[level]->clear();
        EditIdLevel[level]->clear();
    }
    const TClassAddress &a = *m_address;
    // Without a region, or with a code that is not exactly 15 characters, the rows stay empty.
    if (IsNone(a.Region()) || a.Code().size() != 15)
        return;
    TAddressClassifier &classifier = Classifier();
    // typeFirst is true for the city and settlement rows and false for the region and district
    // rows.
    auto show = [this, &classifier](int level, const QString &code, bool typeFirst) {
        EditIdLevel[level]->setText(code);
        EditLevel[level]->setText(Shown(classifier.PlaceName(code, typeFirst)));
        EditLevel[level]->setCursorPosition(0);
    };
    // Each place code is the parts up to that level padded with zeros to 11 digits. For example,
    // region "77" gives "77000000000", and the district row adds its 3 digits and 6 zeros.
    show(lvRegion, a.Region() + QStringLiteral("000000000"), false);
    if (!IsNone(a.District()))
        show(lvDistrict, a.Region() + a.District() + QStringLiteral("000000"), false);
    if (!IsNone(a.City()))
        show(lvCity, a.Region() + a.District() + a.City() + QStringLiteral("000"), true);
    // The settlement row uses city_id as its code.
    if (!IsNone(a.Settlement()))
        show(lvSettlement, a.city_id(), true);
    // The street name is looked up by city_id and street_id, and the code box shows the whole
    // address code.
    if (!IsNone(a.street_id())) {
        EditIdLevel[lvStreet]->setText(a.Code());
        EditLevel[lvStreet]->setText(Shown(classifier.StreetName(a.city_id(), a.street_id())));
        EditLevel[lvStreet]->setCursorPosition(0);
    }
}

TAddressClassifier &TFormGetAddress::Classifier()
{
    // Each call takes the connection from the address again and drops old messages. This way the
    // errors Shown reports belong to the current lookup only.
    m_classifier->SetConnection(m_address->Connection());
    m_classifier->Messages.Clear();
    return *m_classifier;
}

void TFormGetAddress::ShowAddress(bool reload)
{
    if (reload) {
        if (m_address->Code().isEmpty())
            m_address->SetCode(m_address->DefaultCode);
        RefreshLevels();
    }
    // Only the fields the address enables are written; hidden rows keep whatever text they held.
    if (m_address->HouseEnabled()) {
        EditHouse->setText(m_address->house());
        EditIndHouse->setText(m_address->ind_house());
    }
    if (m_address->FlatEnabled()) {
        EditRoom->setText(m_address->Flat());
        EditIndRoom->setText(m_address->FlatIndex());
    }
    if (m_address->PostIndexEnabled)
        EditPostIndex->setText(m_address->PostIndex());
}

void TFormGetAddress::ReadEdits()
{
    // This mirrors ShowAddress: only the enabled fields are copied into the address.
    if (m_address->HouseEnabled()) {
        m_address->SetHouse(EditHouse->text());
        m_address->SetHouseIndex(EditIndHouse->text());
    }
    if (m_address->FlatEnabled()) {
        m_address->SetFlat(EditRoom->text());
        m_address->SetFlatIndex(EditIndRoom->text());
    }
    if (m_address->PostIndexEnabled)
        m_address->SetPostIndex(EditPostIndex->text());
}

// --- picking and clearing levels ----------------------------------------------------

QString TFormGetAddress::PickerCaption(int level) const
{
    // City and settlement captions depend on which higher levels are set. A settlement under a
    // chosen city gets the city-subordinate caption, then district, otherwise region.
    QString what;
    switch (level) {
    case lvRegion:
        what = QStringLiteral("Области");
        break;
    case lvDistrict:
        what = QStringLiteral("Районы области");
        break;
    case lvCity:
        what = IsNone(m_address->District()) ? QStringLiteral("Города областного подчинения")
                                             : QStringLiteral("Города районного подчинения");
        break;
    case lvSettlement:
        if (!IsNone(m_address->City()))
            what = QStringLiteral("Села\\поселки городского подчинения");
        else if (!IsNone(m_address->District()))
            what = QStringLiteral("Села\\поселки районного подчинения");
        else
            what = QStringLiteral("Села\\поселки областного подчинения");
        break;
    default:
        what = QStringLiteral("Улицы");
    }
    return QStringLiteral("Просмотр справочника: ") + what;
}

void TFormGetAddress::ActionSelectExecute(int level, bool fromButton)
{
    // Levels outside 0–4 do nothing.
    if (level < 0 || level >= kLevels)
        return;
    // From a button the focus first moves to that row's edit, so FocusNextControl after a pick
    // continues from this row.
    if (fromButton)
        EditLevel[level]->setFocus();
    // AllowRegionChange blocks only picking a region; clearing still resets to the home region.
    if (level == lvRegion && !AllowRegionChange) {
        Ui().MessageDialog(QStringLiteral("Выбор другого региона заблокирован!"), QString(), mbOK, mtCustom);
        return;
    }
    const QString caption = PickerCaption(level);
    // District, city and settlement need a region and a non-empty place table. An empty optional
    // means the check itself failed, and its errors are shown through Shown.
    if (level >= lvDistrict && level <= lvSettlement) {
        if (IsNone(m_address->Region())) {
            Ui().MessageDialog(QStringLiteral("Не выбрана область"), QString(), mbOK, mtCustom);
            return;
        }
        const auto places = Classifier().HasPlaces();
        if (!places) {
            Shown(std::nullopt);
            return;
        }
        if (!*places) {
            Ui().MessageDialog(QStringLiteral("Пустой справочник населенных пунктов!\r\nНеобходимо его загрузить."),
                               QString(), mbOK, mtCustom);
            return;
        }
    }
    // A street needs a city or a settlement, unless city_id passes TClassAddress::IsFederalCity.
    if (level == lvStreet) {
        if (IsNone(m_address->City()) && IsNone(m_address->Settlement()) &&
            !TClassAddress::IsFederalCity(m_address->city_id())) {
            Ui().MessageDialog(QStringLiteral("Не выбран город или село\\поселок."), QString(), mbOK, mtCustom);
            return;
        }
        const auto streets = Classifier().HasStreets();
        if (!streets) {
            Shown(std::nullopt);
            return;
        }
        if (!*streets) {
            Ui().MessageDialog(QStringLiteral("Пустой справочник улиц!\r\nНеобходимо его загрузить"), QString(), mbOK,
                               mtCustom);
            return;
        }
    }

    // The grid query comes from the classifier for this level and the current code. Auto refresh
    // is off while the columns and filters are set and is turned back on once they are complete.
    TFormGridView picker(this);
    picker.SetData(GetData());
    picker.setWindowTitle(caption);
    picker.FrGrid->SetUseColors(true);
    picker.FrGrid->SetAutoRefresh(false);
    picker.FrGrid->SetSQL(TAddressClassifier::PickerStatement(level, m_address->Code()));
    picker.FrGrid->SetOrderBy(QStringLiteral("1"));
    if (level == lvStreet) {
        picker.FrGrid->SetColumns({QStringLiteral("name"), QStringLiteral("sokr"), QStringLiteral("indx"),
                                   QStringLiteral("city_id"), QStringLiteral("street_id"), QStringLiteral("street_npp"),
                                   QStringLiteral("addrmain"), QStringLiteral("datedel"), QStringLiteral("dateins"),
                                   QStringLiteral("dateoper")});
        picker.FrGrid->SetTitles({QStringLiteral("Наименование"), QStringLiteral("Тип"), QStringLiteral("Индекс"),
                                  QStringLiteral("Код города"), QStringLiteral("Код ул."), QStringLiteral("ID ул."),
                                  QStringLiteral("Главная улица"), QStringLiteral("Удалено"),
                                  QStringLiteral("Добавлено"), QStringLiteral("Изменено")});
        picker.FrGrid->View().SetWidths({200, 30, 50, 100, 50, 50, 150, 90, 90, 90});
        // Street rows are keyed by city_id, street_id and indx; place rows are keyed by city_id
        // alone.
        picker.FrGrid->SetKeyFields({QStringLiteral("city_id"), QStringLiteral("street_id"), QStringLiteral("indx")});
        picker.FrFilter->SetFilterCaptions(
            {QStringLiteral("По наименованию"), QStringLiteral("По коду улицы"), QStringLiteral("По индексу")});
        picker.FrFilter->SetFilterFields(
            {QStringLiteral("upper(name)"), QStringLiteral("street_id"), QStringLiteral("indx")});
    } else {
        picker.FrGrid->SetColumns({QStringLiteral("name"), QStringLiteral("sokr"), QStringLiteral("indx"),
                                   QStringLiteral("city_id"), QStringLiteral("okato"), QStringLiteral("datedel"),
                                   QStringLiteral("dateins"), QStringLiteral("dateoper")});
        picker.FrGrid->SetTitles({QStringLiteral("Наименование"), QStringLiteral("Тип"), QStringLiteral("Индекс"),
                                  QStringLiteral("Код"), QStringLiteral("ОКАТО"), QStringLiteral("Удалено"),
                                  QStringLiteral("Добавлено"), QStringLiteral("Изменено")});
        picker.FrGrid->View().SetWidths({200, 50, 50, 100, 50, 90, 90, 90});
        picker.FrGrid->SetKeyFields({QStringLiteral("city_id")});
        picker.FrFilter->SetFilterCaptions(
            {QStringLiteral("По наименованию"), QStringLiteral("По коду"), QStringLiteral("По индексу")});
        picker.FrFilter->SetFilterFields(
            {QStringLiteral("upper(name)"), QStringLiteral("city_id"), QStringLiteral("indx")});
    }
    // The name filter matches with like on upper(name); the code and index filters need equality.
    picker.FrFilter->SetFilterKinds({QStringLiteral("like"), QStringLiteral("equal"), QStringLiteral("equal")});
    picker.FrGrid->SetAutoRefresh(true);
    // A letter typed into the level edit is handed to the filter once and then cleared, so the
    // next opening starts without it.
    picker.FrFilter->SetPendingText(PendingLetter);
    PendingLetter.clear();
    // Cancel or an empty grid leaves the address unchanged, and the focus does not move on.
    if (picker.exec() != mrOk || !picker.FrGrid->HasData())
        return;

    try {
        // A row with any datedel value is refused unless AllowDeleted is set.
        if (!AllowDeleted && !picker.FieldByName(QStringLiteral("datedel")).IsNull()) {
            Ui().MessageDialog(level == lvStreet
                                   ? QStringLiteral("Улица помечена как удаленная!\r\nВыбор запрещен.")
                                   : QStringLiteral("Адресный объект помечен как удаленный!\r\nВыбор запрещен."),
                               QStringLiteral("Ошибка"), mbOK, mtError);
            return;
        }
        // Streets take street_id as is, and other levels cut their part out of the row's city_id.
        // Both are left-padded with zeros to the level's width, so street_id "45" becomes "0045".
        QString part =
            level == lvStreet
                ? picker.FieldByName(QStringLiteral("street_id")).AsString()
                : picker.FieldByName(QStringLiteral("city_id")).AsString().mid(kPartStart[level], kPartWidth[level]);
        part = part.rightJustified(kPartWidth[level], QLatin1Char('0'));
        // With an empty code the current part is empty, so any pick counts as a change.
        const QString current =
            m_address->Code().isEmpty() ? QString() : m_address->Code().mid(kPartStart[level], kPartWidth[level]);
        // Picking the same part again keeps the lower levels and skips the refresh.
        if (part != current) {
            // A new higher level empties the ones below it.
            switch (level) {
            case lvRegion:
                m_address->SetRegion(part);
                m_address->SetDistrict(QStringLiteral("000"));
                m_address->SetCity(QStringLiteral("000"));
                m_address->SetSettlement(QStringLiteral("000"));
                m_address->SetStreet(QStringLiteral("0000"));
                break;
            case lvDistrict:
                m_address->SetDistrict(part);
                m_address->SetCity(QStringLiteral("000"));
                m_address->SetSettlement(QStringLiteral("000"));
                m_address->SetStreet(QStringLiteral("0000"));
                break;
            case lvCity:
                m_address->SetCity(part);
                m_address->SetSettlement(QStringLiteral("000"));
                m_address->SetStreet(QStringLiteral("0000"));
                break;
            case lvSettlement:
                m_address->SetSettlement(part);
                m_address->SetStreet(QStringLiteral("0000"));
                break;
            default:
                m_address->SetStreet(part);
            }
            RefreshLevels();
        }
    } catch (const std::exception &e) {
        // Field access or the setters may throw; the message is shown and the focus stays put.
        ShowFormError(ExceptionText(e));
        return;
    }
    // Reached after a changed or an unchanged pick; the focus moves on to the next field.
    FocusNextControl();
}

void TFormGetAddress::ActionDeleteExecute(int level)
{
    TClassAddress &a = *m_address;
    switch (level) {
    case lvRegion:
        // Back to the home region; not a choice of another one, so allowed
        // even where the region is locked.
        a.SetRegion(a.DefaultCode.mid(0, 2));
        // District, city and settlement are restored from DefaultCode at positions 2, 5 and 8,
        // while the street is always zeroed.
        a.SetDistrict(a.DefaultCode.mid(2, 3));
        a.SetCity(a.DefaultCode.mid(5, 3));
        a.SetSettlement(a.DefaultCode.mid(8, 3));
        a.SetStreet(QStringLiteral("0000"));
        break;
    case lvDistrict:
        // Clearing a level that is already unset returns without refreshing the rows.
        if (IsNone(a.District()))
            return;
        a.SetDistrict(QStringLiteral("000"));
        a.SetCity(QStringLiteral("000"));
        a.SetSettlement(QStringLiteral("000"));
        a.SetStreet(QStringLiteral("0000"));
        break;
    case lvCity:
        if (IsNone(a.City()))
            return;
        a.SetCity(QStringLiteral("000"));
        a.SetSettlement(QStringLiteral("000"));
        a.SetStreet(QStringLiteral("0000"));
        break;
    case lvSettlement:
        if (IsNone(a.Settlement()))
            return;
        a.SetSettlement(QStringLiteral("000"));
        a.SetStreet(QStringLiteral("0000"));
        break;
    case lvStreet:
        if (IsNone(a.street_id()))
            return;
        a.SetStreet(QStringLiteral("0000"));
        break;
    default:
        return;
    }
    RefreshLevels();
}

// --- keys and focus ------------------------------------------------------------------------

int TFormGetAddress::LevelOf(QWidget *widget) const
{
    // Returns the level whose name edit is the widget, or -1 for any other widget.
    for (int level = 0; level < kLevels; ++level)
        if (widget == EditLevel[level])
            return level;
    return -1;
}

void TFormGetAddress::SelectiveKeyDown(QWidget *sender, int &key, Qt::KeyboardModifiers)
{
    // Handled keys are set to 0 so the edit does not also process them.
    const int level = LevelOf(sender);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        key = 0;
        // Enter on a level edit opens its picker, on the house list it opens the list editor, and
        // elsewhere it moves the focus on.
        if (level >= 0)
            SBLevel[level]->click();
        else if (sender == EditHouseRange)
            SBHouseRange->click();
        else
            FocusNextControl();
        break;
    case Qt::Key_Up:
        key = 0;
        FocusPrevControl();
        break;
    case Qt::Key_Down:
        key = 0;
        FocusNextControl();
        break;
    case Qt::Key_Delete:
        key = 0;
        // Delete is swallowed on every edit that routes here, but only level edits clear anything.
        if (level >= 0)
            SBDelLevel[level]->click();
        break;
    default:
        break;
    }
}

void TFormGetAddress::CSKeyPress(QWidget *sender, QChar &key)
{
    // Only Cyrillic letters typed into a level edit are taken; other keys and other edits pass
    // unchanged.
    const int level = LevelOf(sender);
    if (level < 0 || !IsCyrillicLetter(key))
        return;
    PendingLetter = QString(key);
    // The letter is removed from the read-only edit and kept in PendingLetter for the picker's
    // filter.
    key = QChar();
    // As if Enter followed the letter: the picker opens once the key is done.
    QTimer::singleShot(0, this, [this, level] {
        // The dialog may already be closed when the timer fires, and then nothing opens.
        if (isVisible())
            SBLevel[level]->click();
    });
}

void TFormGetAddress::IndexKeyPress(QWidget *sender, QChar &key)
{
    // The character-set filter may null the key; a key that is kept is upper-cased.
    KeyPressCharSet(sender, key);
    if (!key.isNull())
        key = key.toUpper();
}

QLabel *TFormGetAddress::LabelOf(QWidget *edit) const
{
    const int level = LevelOf(edit);
    // Level edits map by index, and each other edit maps to its own caption. Any other widget
    // gives null, and then no caption changes.
    if (level >= 0)
        return LabelLevel[level];
    if (edit == EditHouse)
        return LabelHouse;
    if (edit == EditIndHouse)
        return LabelIndHouse;
    if (edit == EditRoom)
        return LabelRoom;
    if (edit == EditIndRoom)
        return LabelIndRoom;
    if (edit == EditHouseRange)
        return LabelHouseRange;
    if (edit == EditPostIndex)
        return LabelPostIndex;
    return nullptr;
}

void TFormGetAddress::EditAllEnter(QWidget *edit)
{
    // A bold navy caption marks the focused field; the caption width set in the constructor leaves
    // room for the bold text.
    if (QLabel *label = LabelOf(edit))
        label->setStyleSheet(QStringLiteral("font-weight: bold; color: navy;"));
}

void TFormGetAddress::EditAllExit(QWidget *edit)
{
    // Only typed fields are synced; level edits and the house list are not read back here.
    if (edit == EditHouse || edit == EditIndHouse || edit == EditRoom || edit == EditIndRoom || edit == EditPostIndex) {
        // The edits show what the address kept of what was typed.
        ReadEdits();
        ShowAddress(false);
    }
    if (QLabel *label = LabelOf(edit))
        label->setStyleSheet(QString());
}

bool TFormGetAddress::eventFilter(QObject *watched, QEvent *event)
{
    // Only widgets inside this dialog's window are handled, and everything else goes to the base
    // filter.
    if (watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this) {
        auto *widget = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            if (qobject_cast<QLineEdit *>(widget))
                EditAllEnter(widget);
            break;
        case QEvent::FocusOut:
            if (qobject_cast<QLineEdit *>(widget))
                EditAllExit(widget);
            break;
        // Double-clicking a level edit or the house list acts like its button, and the event is
        // consumed.
        case QEvent::MouseButtonDblClick:
            if (LevelOf(widget) >= 0) {
                // fromButton is false because the focus is already on the clicked edit.
                ActionSelectExecute(LevelOf(widget), false);
                return true;
            }
            if (widget == EditHouseRange) {
                SBHouseRangeClick();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return TFormBase::eventFilter(watched, event);
}

// --- OK -----------------------------------------------------------------------------------

void TFormGetAddress::ActionOkExecute()
{
    // OK by its key while an edit still has the focus takes that edit too.
    ReadEdits();
    TClassAddress &a = *m_address;
    auto showErrors = [&a] {
        Ui().MessageDialog(QStringLiteral("ОШИБКИ:\r\n") + a.Errors().Lines().join(QStringLiteral("\r\n")),
                           QStringLiteral("Ошибка"), mbOK, mtError);
    };
    // Errors are read right after Validate(true), and any error stops OK with the list shown.
    a.Validate(true);
    if (a.Errors().Count() > 0) {
        showErrors();
        return;
    }
    // In house-list mode the houses are checked as well, and errors from CheckHouses stop OK in
    // the same way.
    if (a.HouseListMode()) {
        a.CheckHouses(false);
        if (a.Errors().Count() > 0) {
            showErrors();
            return;
        }
    }
    // Warnings ask for confirmation; any answer but Yes keeps the dialog open.
    if (a.Warnings().Count() > 0) {
        const QString text = QStringLiteral("ПРЕДУПРЕЖДЕНИЯ:\r\n") + a.Warnings().Lines().join(QStringLiteral("\r\n")) +
                             QStringLiteral("\r\n\r\nРекомендуется проверить указанные данные.\r\n") +
                             QStringLiteral("Если вы уверены в правильности ввода - нажмите \"ДА\"\r\nСОХРАНИТЬ?");
        if (Ui().MessageDialog(text, QStringLiteral("Возможное несоответствие"), mbYes | mbNo, mtConfirmation) != mrYes)
            return;
    }
    // OK closes the dialog only when every check has passed.
    SetModalResult(mrOk);
}

// --- the house list ---------------------------------------------------------------------------

void TFormGetAddress::SBHouseRangeClick()
{
    // The info-view form is used as a plain-text editor: writable, without rich text, black on
    // white, and with Enter not set to act as OK.
    TFormInfoView editor(this);
    editor.setObjectName(QStringLiteral("FormHouseList"));
    editor.SetCaption(QStringLiteral("Ввод массива домов"));
    editor.RichEditInfo->setReadOnly(false);
    editor.RichEditInfo->setAcceptRichText(false);
    QPalette palette = editor.RichEditInfo->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    editor.RichEditInfo->setPalette(palette);
    editor.SetEnterIsOK(false);
    // The current entries are loaded one per line.
    for (const QString &entry : std::as_const(HouseList))
        editor.AddLine(entry, 8, 0, Colors::clWindowText);
    editor.FirstFocusControl = editor.RichEditInfo;
    if (editor.ShowInfo(true, true) != mrOk)
        return;
    // The text is split on newlines only, and ReadHouseLines does the parsing.
    ReadHouseLines(editor.RichEditInfo->toPlainText().split(QLatin1Char('\n')));
}

void TFormGetAddress::ReadHouseLines(const QStringList &lines)
{
    // The parsed entries replace HouseList, and the edit shows them joined with "; ". For example,
    // entries A and B show as "A; B; ".
    const THouseList list = THouseList::Parse(lines);
    HouseList = list.Entries;
    QString shown;
    for (const QString &entry : std::as_const(HouseList))
        shown += entry + QStringLiteral("; ");
    EditHouseRange->setText(shown);
    EditHouseRange->setCursorPosition(0);
    // The address receives the same entries. A non-empty parse message is shown afterwards, and
    // the list is kept either way.
    m_address->SetHouses(HouseList, false);
    const QString message = list.Message();
    if (!message.isEmpty())
        Ui().MessageDialog(message, QString(), mbOK, mtCustom);
}

void TFormGetAddress::SBHouseRangeHelpClick()
{
    // Shows read-only help: the rules for entering the house list and a sample with ranges. The
    // close panel is hidden.
    TFormInfoView help(this);
    help.setObjectName(QStringLiteral("FormHouseListHelp"));
    help.SetCaption(QStringLiteral("Ввод массива домов"));
    help.PanelClose->hide();
    help.AddLine(QStringLiteral("При добавлении новых адресов имеется возможность внесения сразу многих домов по "
                                "выбранному населенному пункту/улице."));
    help.AddLine(QStringLiteral("Для этого напротив надписи \"Перечень домов\" нажмите кнопку с изображением домика. "
                                "Появится окно ввода. В нем и необходимо вносить перечень домов согласно указанным "
                                "ниже правилам."));
    help.AddLine(QStringLiteral("1) Каждый новый адрес или диапазон нужно начинать с новой строки."));
    help.AddLine(QStringLiteral("2) Диапазон домов вводится через дефис. Например дома с 21 по 55 нужно ввести так: "
                                "21-55. В диапазонах нельзя указывать индескы домов. Кол-во домов в диапазоне не "
                                "должно превышать 200."));
    help.AddLine(QStringLiteral("3) Если нужно ввести дом с индексом - сначала вводится номер дома, а далее через "
                                "пробел его индекс(русские буквы\\цифры)."));
    help.AddLine(QStringLiteral("Пример ввода сразу 20 домов:"), 10, 0, Colors::clGreen);
    // Sample lines are printed in bold navy under a green heading.
    for (const char *example : {"12 в", "15-29", "124", "217-219"})
        help.AddLine(QString::fromUtf8(example), 10, fsBold, Colors::clNavy);
    help.AddLine(QStringLiteral(" "));
    help.AddLine(QStringLiteral("Если какая-либо улица (или населенный пункт) целиком принадлежит какому-то одному "
                                "участку - можно не вводить весь перечень домов, а завести одну запись с номером "
                                "дома 0."),
                 10, 0, Colors::clMaroon);
    help.ShowInfo(true, true);
}
