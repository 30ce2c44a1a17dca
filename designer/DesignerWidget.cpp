// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "DesignerWidget.h"

#include <QWidget>

#include <utility>

namespace KivDravoGui {

DesignerWidget::DesignerWidget(const QString& className, const QString& objectName, const QString& iconPath,
                               const QString& toolTip, Factory factory, QObject* parent)
    : QObject(parent),
      className(className),
      objectName(objectName),
      tip(toolTip),
      picture(iconPath),
      factory(std::move(factory))
{
}

QString DesignerWidget::name() const
{
    return className;
}

QString DesignerWidget::group() const
{
    return QStringLiteral("KivDravoGui");
}

// The widget box shows the short name; its tool tip names the full class.
QString DesignerWidget::toolTip() const
{
    return QStringLiteral("%1 (%2)").arg(tip, className);
}

QString DesignerWidget::whatsThis() const
{
    return toolTip();
}

// The class without its namespace and prefix, which the widget box has room
// for: "TreeView" for KivDravoGui::KivDravoGui_TreeView.
QString DesignerWidget::displayName() const
{
    return className.section(QStringLiteral("::"), -1).section(QLatin1Char('_'), -1);
}

// The header of the class without its namespace, as the installed package
// puts it on the include path: <KivDravoGui_TreeView.h>.
QString DesignerWidget::includeFile() const
{
    return className.section(QStringLiteral("::"), -1) + QStringLiteral(".h");
}

QIcon DesignerWidget::icon() const
{
    return picture;
}

bool DesignerWidget::isContainer() const
{
    return false;
}

QWidget* DesignerWidget::createWidget(QWidget* parent)
{
    return factory(parent);
}

bool DesignerWidget::isInitialized() const
{
    return initialized;
}

void DesignerWidget::initialize(QDesignerFormEditorInterface* /*core*/)
{
    initialized = true;
}

// The object a form gets when the widget is dropped on it, and the header
// as a global include, so that generated code reads #include <...>; the
// widget box's entry is named by displayname.
QString DesignerWidget::domXml() const
{
    return QStringLiteral(
               "<ui language=\"c++\" displayname=\"%4\">\n"
               " <widget class=\"%1\" name=\"%2\">\n"
               "  <property name=\"geometry\">\n"
               "   <rect><x>0</x><y>0</y><width>300</width><height>200</height></rect>\n"
               "  </property>\n"
               " </widget>\n"
               " <customwidgets>\n"
               "  <customwidget>\n"
               "   <class>%1</class>\n"
               "   <header location=\"global\">%3</header>\n"
               "  </customwidget>\n"
               " </customwidgets>\n"
               "</ui>\n")
        .arg(className, objectName, includeFile(), displayName());
}

} // namespace KivDravoGui
