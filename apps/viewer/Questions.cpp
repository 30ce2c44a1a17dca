// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "Questions.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace KivDravoViewer {

namespace {

// The context of the questions' texts.
struct Texts
{
    // Gives this plain struct a static tr(). Translations are looked up under the context named
    // here, so changing that string leaves the texts untranslated until the translation files
    // follow.
    Q_DECLARE_TR_FUNCTIONS(KivDravoViewer::Questions)
};

// One button of the box: the answer it stands for, its label, and the role that decides its place
// on the platform, whether Enter may take it and whether Escape does.
struct Choice
{
    Answer answer;
    QString text;
    QMessageBox::ButtonRole role;
};

} // namespace

// Each case fills the title, the text and the choices, and the box is then built from that list
// alone. The call blocks in the box's own event loop until the user answers, so timers and other
// events still run meanwhile.
Answer askQuestion(QWidget* parent, Question question, const QString& fileName, const QuestionFacts& facts)
{
    QString title;
    QString text;
    std::vector<Choice> choices;
    // Stock buttons that the cases pick from. Some share a mnemonic, such as the two reloads on
    // Alt+R, so a case must not combine two with the same letter.
    const Choice save{Answer::Save, Texts::tr("&Save"), QMessageBox::AcceptRole};
    const Choice discard{Answer::Discard, Texts::tr("&Discard"), QMessageBox::DestructiveRole};
    const Choice reload{Answer::Reload, Texts::tr("&Reload"), QMessageBox::AcceptRole};
    const Choice reloadLosing{Answer::Reload, Texts::tr("&Reload and Lose My Edits"), QMessageBox::DestructiveRole};
    const Choice overwrite{Answer::Overwrite, Texts::tr("&Overwrite"), QMessageBox::DestructiveRole};
    const Choice saveAs{Answer::SaveAs, Texts::tr("Save &As..."), QMessageBox::AcceptRole};
    // Gives the same answer as Cancel under another label, so the caller cannot tell the two
    // apart.
    const Choice keep{Answer::Cancel, Texts::tr("&Keep My Version"), QMessageBox::RejectRole};
    const Choice cancel{Answer::Cancel, Texts::tr("&Cancel"), QMessageBox::RejectRole};
    switch (question) {
    case Question::SaveChanges:
        title = Texts::tr("Unsaved changes");
        text = Texts::tr("%1 has changes that are not saved.\nSave them?").arg(fileName);
        choices = {save, discard, cancel};
        break;
    case Question::ChangedOnDisk:
        title = Texts::tr("File changed on disk");
        text = Texts::tr("%1 was changed by another program.\nReload it?").arg(fileName);
        choices = {reload, keep};
        break;
    case Question::ChangedOnDiskWithEdits:
        title = Texts::tr("File changed on disk");
        text = Texts::tr("%1 was changed by another program, and you have unsaved edits.").arg(fileName);
        // Order matters here: the first choice that is not destructive becomes the default, so
        // Enter takes Save As, the third.
        choices = {reloadLosing, overwrite, saveAs, keep};
        break;
    case Question::SaveOverChange:
        title = Texts::tr("File changed on disk");
        text = Texts::tr("%1 was changed by another program since it was opened.\n"
                  "Saving now replaces those changes.").arg(fileName);
        choices = {reloadLosing, overwrite, saveAs, cancel};
        break;
    case Question::SaveReadOnly:
        title = Texts::tr("Read-only file");
        text = Texts::tr("%1 is read-only.\nOverwrite it anyway, or save to another file?").arg(fileName);
        choices = {overwrite, saveAs, cancel};
        break;
    case Question::ReloadWithEdits:
        title = Texts::tr("Unsaved changes");
        text = Texts::tr("%1 has changes that are not saved.\nReload it from the disk and lose them?").arg(fileName);
        choices = {reloadLosing, cancel};
        break;
    case Question::Recover:
        title = Texts::tr("Recover unsaved edits");
        text = Texts::tr("%1 has unsaved edits kept from a session that ended without saving them.").arg(fileName);
        // No choice has the reject role, so Qt finds no escape button: Escape and closing the box
        // do nothing, and the user has to pick one of the three.
        choices = {{Answer::Restore, Texts::tr("&Restore"), QMessageBox::AcceptRole},
                   {Answer::Discard, Texts::tr("&Discard"), QMessageBox::DestructiveRole},
                   {Answer::OpenCopy, Texts::tr("Open as a &Copy"), QMessageBox::ActionRole}};
        break;
    case Question::RecoverAsCopy:
        title = Texts::tr("Recover unsaved edits");
        text = Texts::tr("%1 has unsaved edits kept from a session that ended without saving them, "
                  "but the file has changed since. They can be opened as a copy.").arg(fileName);
        choices = {{Answer::OpenCopy, Texts::tr("Open as a &Copy"), QMessageBox::AcceptRole},
                   {Answer::Discard, Texts::tr("&Discard"), QMessageBox::DestructiveRole},
                   {Answer::Cancel, Texts::tr("&Later"), QMessageBox::RejectRole}};
        break;
    }

    // A count of 0 means the number is not known, so the line is left out.
    if ((question == Question::Recover || question == Question::RecoverAsCopy) && facts.keptEdits > 0) {
        const QLocale locale;
        const QString count = locale.toString(facts.keptEdits);
        text += QLatin1Char('\n')
            + (facts.lastEdit.isValid()
                   ? Texts::tr("Edits kept: %1, the last made %2.")
                         .arg(count, locale.toString(facts.lastEdit.toLocalTime(), QLocale::ShortFormat))
                   : Texts::tr("Edits kept: %1.").arg(count));
    }

    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("question"));
    // Runs parallel to choices: entry i is the button made from choice i, which the default search
    // below relies on. The box owns the buttons.
    std::vector<std::pair<QAbstractButton*, Answer>> buttons;
    for (const Choice& choice : choices) {
        QPushButton* button = box.addButton(choice.text, choice.role);
        buttons.emplace_back(button, choice.answer);
        if (choice.role == QMessageBox::RejectRole)
            box.setEscapeButton(button);
    }
    // Enter never takes the choice that loses something.
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].role != QMessageBox::DestructiveRole) {
            // The cast holds because each pointer stored here came from addButton() as a
            // QPushButton.
            box.setDefaultButton(static_cast<QPushButton*>(buttons[i].first));
            break;
        }
    }
    box.exec();
    // Matched by pointer, as exec() returns no usable answer for custom buttons.
    for (const auto& button : buttons) {
        if (box.clickedButton() == button.first)
            return button.second;
    }
    // Reached when the box ended without one of its buttons being clicked; Cancel is the answer
    // that changes nothing.
    return Answer::Cancel;
}

} // namespace KivDravoViewer
