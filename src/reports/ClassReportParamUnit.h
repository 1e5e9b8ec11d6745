#pragma once

#include "domain/ClassBaseDBUnit.h"
#include "domain/ClassDateUnit.h"
#include "domain/ClassLpuUnit.h"

#include <QStringList>
#include <memory>

// What a report is run with: where it is written, from which form, and for
// which sector and institution. The period, the second institution, the
// GUIDs and the lists are there for reports that need them; the two sector
// reports do not.
class TClassReportParam : public TClassBaseDB {
public:
    explicit TClassReportParam(TComponent *owner = nullptr);
    ~TClassReportParam() override;

    QString RepFileName;  // the report file, full path
    QString RepDir;       // its folder
    QString TemplateFile; // the report form (layout file)
    QString SectGuid;     // the sector's guid
    QString Guid1, Guid2, Guid3, Guid4;
    QStringList List1, List2;

    TClassLpu &Lpu() { return *m_lpu; }
    TClassLpu &Lpu2() { return *m_lpu2; }
    TClassDate &Date1() { return *m_date1; }
    TClassDate &Date2() { return *m_date2; }

    // The connection component goes to both institutions as well.
    void SetData(TComponent *component);
    void SetConnection(TComponent *component) override;
    // Texts, dates and institutions emptied.
    void Clear() override;

private:
    std::unique_ptr<TClassLpu> m_lpu;
    std::unique_ptr<TClassLpu> m_lpu2;
    std::unique_ptr<TClassDate> m_date1;
    std::unique_ptr<TClassDate> m_date2;
};
