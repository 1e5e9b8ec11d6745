#pragma once

#include "ui/framework/forms/FormBaseUnit.h"

#include <QStringList>
#include <array>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TAddressClassifier;
class TClassAddress;

// The dialog in which one address of the classifier is put together:
// region, district, city, settlement and street picked level by level from
// the reference tables, house, house index, flat and postal index typed, or,
// when houses are added to a sector, a whole list of houses and ranges typed
// at once. It works on an address of its own, which the caller configures
// before and reads after OK; it stores nothing.
class TFormGetAddress : public TFormBase {
    Q_OBJECT

public:
    explicit TFormGetAddress(QWidget *parent = nullptr);
    ~TFormGetAddress() override;

    // The levels, in the order of the code and of the rows.
    enum TLevel { lvRegion = 0, lvDistrict = 1, lvCity = 2, lvSettlement = 3, lvStreet = 4 };
    static constexpr int kLevels = 5;

    // --- controls (a level's row: label, name, pick, clear, code)
    std::array<QFrame *, kLevels> PanelLevel{};
    std::array<QLabel *, kLevels> LabelLevel{};
    std::array<QLineEdit *, kLevels> EditLevel{};    // EditReg, EditRaion, EditCity, EditVillage, EditStreet
    std::array<QToolButton *, kLevels> SBLevel{};    // SBReg ... SBStreet
    std::array<QToolButton *, kLevels> SBDelLevel{}; // SBDelReg ... SBDelStreet
    std::array<QLineEdit *, kLevels> EditIdLevel{};  // EditIdReg ... EditIdStreet
    QFrame *PanelHouse = nullptr;
    QLabel *LabelHouse = nullptr;
    QLineEdit *EditHouse = nullptr;
    QLabel *LabelIndHouse = nullptr;
    QLineEdit *EditIndHouse = nullptr;
    QFrame *PanelFlat = nullptr;
    QLabel *LabelRoom = nullptr;
    QLineEdit *EditRoom = nullptr;
    QLabel *LabelIndRoom = nullptr;
    QLineEdit *EditIndRoom = nullptr;
    QFrame *PanelHouseRange = nullptr;
    QLabel *LabelHouseRange = nullptr;
    QLineEdit *EditHouseRange = nullptr;
    QToolButton *SBHouseRange = nullptr;
    QToolButton *SBHouseRangeHelp = nullptr;
    QFrame *PanelIndex = nullptr;
    QLabel *LabelPostIndex = nullptr;
    QLineEdit *EditPostIndex = nullptr;
    QPushButton *BBOK = nullptr;
    QPushButton *BBClose = nullptr;

    // --- fields
    TClassAddress &Address() const { return *m_address; }
    bool AllowRegionChange = true;
    bool AllowDeleted = true;
    // The accepted lines of the house-list editor, in canonical form.
    QStringList HouseList;
    // A letter typed into a level field, for the next picker's search.
    QString PendingLetter;

    // Passes the database component on to the address as well.
    void SetData(TComponent *component) override;
    void FormShow() override;

    // --- handlers
    void ActionOkExecute();
    // level: the row; fromButton: run by a pick button rather than a double click.
    void ActionSelectExecute(int level, bool fromButton = true);
    void ActionDeleteExecute(int level);
    void SelectiveKeyDown(QWidget *sender, int &key, Qt::KeyboardModifiers shift);
    void CSKeyPress(QWidget *sender, QChar &key);
    void SBHouseRangeClick();
    void SBHouseRangeHelpClick();

    // Takes the typed lines of the house-list editor: HouseList, the field
    // that shows it, the address's houses and the message about them.
    void ReadHouseLines(const QStringList &lines);

    void ShowAddress(bool reload);
    void ReadEdits();
    void RefreshLevels();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The classifier on the address's connection, its messages cleared.
    TAddressClassifier &Classifier();
    // The name looked up, or empty with the look-up's failure shown.
    QString Shown(const std::optional<QString> &name);
    QString PickerCaption(int level) const;
    void IndexKeyPress(QWidget *sender, QChar &key);
    void EditAllEnter(QWidget *edit);
    void EditAllExit(QWidget *edit);
    QLabel *LabelOf(QWidget *edit) const;
    int LevelOf(QWidget *widget) const;

    std::unique_ptr<TClassAddress> m_address;
    std::unique_ptr<TAddressClassifier> m_classifier;
    bool m_laidOut = false;
};
