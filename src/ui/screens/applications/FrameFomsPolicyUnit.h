#pragma once

#include "ui/framework/frames/FrameBaseLabelExUnit.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class TClassPolicy;

// "Полис:": the kind of a person's compulsory insurance policy, its series
// and its number, kept in a TClassPolicy. The frame shows the policy and
// reads it back in its stored form (TClassPolicy::Normalize).
class TFrameFomsPolicy : public TFrameBaseLabelEx {
    Q_OBJECT

public:
    explicit TFrameFomsPolicy(QWidget *parent = nullptr);
    ~TFrameFomsPolicy() override;

    // --- controls
    QLabel *LabelKind = nullptr; // "Тип:"
    QComboBox *CBKind = nullptr;
    QLabel *LabelSeries = nullptr; // "Серия:"
    QLineEdit *EditSeries = nullptr;
    QLabel *LabelNumber = nullptr; // "Номер:"
    QLineEdit *EditNumber = nullptr;

    TClassPolicy &Policy() const { return *m_policy; }
    // The values of the kind entries ("-1" for the empty one).
    QStringList KindValues;

    void SetData(TComponent *component) override;
    // Mode 1, the only one: the kinds of the fund's policies, a series of
    // up to 3 and a number of up to 16 characters, digits only.
    void SetMode(int mode) override;
    // No kind selected, empty series and number, the policy cleared.
    void Clear() override;
    // All three controls, in the button-face colour while read-only.
    void SetReadOnly(bool readOnly) override;

    // The policy in the controls: the kind when it is 1 to 3, else none.
    void ShowPolicy();
    // The controls (normalised first) into the policy.
    void ReadPolicy();
    // Series and number trimmed; an old-style policy without series gets
    // "ЛР", a unified number loses its series.
    void NormalizeInput();

    void UpdateView() override { ShowPolicy(); }
    // Nothing to choose from a list here.
    bool Select() override { return false; }

private:
    QString SelectedKind() const;

    std::unique_ptr<TClassPolicy> m_policy;
};
