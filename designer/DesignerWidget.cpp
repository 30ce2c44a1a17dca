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

QString DesignerWidget::toolTip() const
{
    return tip;
}

QString DesignerWidget::whatsThis() const
{
    return tip;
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
// as a global include, so that generated code reads #include <...>.
QString DesignerWidget::domXml() const
{
    return QStringLiteral(
               "<ui language=\"c++\">\n"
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
        .arg(className, objectName, includeFile());
}

} // namespace KivDravoGui
