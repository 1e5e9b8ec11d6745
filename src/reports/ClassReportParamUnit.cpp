/*
 * Sets up the report parameters object. It owns two institutions and two dates, and each object
 * gets four fresh upper-case GUIDs when it is built. Whenever the connection component is set, it
 * is passed to the base object and to both institutions. Clear empties the texts, the lists and
 * all four owned parts.
 */
#include "reports/ClassReportParamUnit.h"

#include "foundation/ClassCFStringUnit.h"

TClassReportParam::TClassReportParam(TComponent *owner)
    : TClassBaseDB(owner), m_lpu(MakeObject<TClassLpu>()), m_lpu2(MakeObject<TClassLpu>()),
      m_date1(MakeObject<TClassDate>()), m_date2(MakeObject<TClassDate>())
{
    SetVersion(QStringLiteral("TClassReportParam"), QStringLiteral("1.0.0.16"),
               QStringLiteral("27.04.2011\\20.08.2018"));
    Guid1 = TClassCFString::NewGuid().toUpper();
    Guid2 = TClassCFString::NewGuid().toUpper();
    Guid3 = TClassCFString::NewGuid().toUpper();
    Guid4 = TClassCFString::NewGuid().toUpper();
    // With no owner, the connection stays unset until SetData or SetConnection is called.
    if (owner)
        SetConnection(owner);
}

TClassReportParam::~TClassReportParam() = default;

void TClassReportParam::SetConnection(TComponent *component)
{
    // The base object takes the component first, then both institutions get the same one, so all
    // three query through one connection.
    TClassBaseDB::SetConnection(component);
    if (m_lpu)
        m_lpu->SetConnection(component);
    if (m_lpu2)
        m_lpu2->SetConnection(component);
}

void TClassReportParam::SetData(TComponent *component)
{
    SetConnection(component);
}

void TClassReportParam::Clear()
{
    TClassBaseDB::Clear();
    RepFileName.clear();
    RepDir.clear();
    TemplateFile.clear();
    SectGuid.clear();
    List1.clear();
    List2.clear();
    if (m_lpu)
        m_lpu->Clear();
    if (m_lpu2)
        m_lpu2->Clear();
    if (m_date1)
        m_date1->Clear();
    if (m_date2)
        m_date2->Clear();
}
