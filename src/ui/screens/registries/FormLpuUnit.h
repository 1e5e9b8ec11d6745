#pragma once

#include "ui/framework/list/FormGridViewUnit.h"

#include <memory>
#include <optional>

class QCheckBox;
class TClassConnectionBase;
class TClassLpu;

// The institution chooser. Institutions form a tree (nppprev names the
// parent, nppprev2 the territory); the list shows one level at a time, the
// siblings of the current institution. OK on an institution with children
// descends into them, "Назад" goes up, and only an institution without
// children is returned (only a fund holder when OnlyFundHolders).
class TFormLpu : public TFormGridView {
    Q_OBJECT

public:
    explicit TFormLpu(QWidget *parent = nullptr);
    ~TFormLpu() override;

    // --- controls
    QFrame *PanelSubOper = nullptr;
    QPushButton *BBBack = nullptr; // "Назад"
    QFrame *PanelAdvFilter = nullptr;
    QCheckBox *CBShowOnlyOMS = nullptr;

    // The current institution: where the list opens (preload it with Load)
    // and, after OK, the one chosen.
    TClassLpu &Lpu() const { return *m_lpu; }
    bool OnlyFundHolders = false;

    void SetData(TComponent *component) override;
    // 0: the view lpu_v; 1: the table lpu as loaded.
    void SetMode(int mode) override;
    void FormShow() override;

    // --- handlers
    void FrFilterActRefreshFilterExecute();
    void BBBackClick();
    void ActionOkExecute() override;
    void CBShowOnlyOMSClick();

    void ShowLevel();

private:
    // The value a look-up of the reference found; empty, after the error
    // box, when it failed.
    QString Found(const std::optional<QString> &value);
    // The connection the look-ups run on.
    TClassConnectionBase *LookUps() const;
    QString CurrentCode() const;

    std::unique_ptr<TClassLpu> m_lpu;
    bool m_configured = false;
};
