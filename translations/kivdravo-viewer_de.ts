<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>KivDravoViewer::AboutBox</name>
    <message>
        <source>&lt;h3&gt;KivDravo Viewer %1&lt;/h3&gt;&lt;p&gt;Shows and edits contents documents as a tree table.&lt;/p&gt;&lt;p&gt;Built with Qt %2, running on Qt %3.&lt;/p&gt;&lt;p&gt;Copyright © The KivDravoGui developers.&lt;br&gt;Free software under the MIT licence.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;KivDravo Viewer %1&lt;/h3&gt;&lt;p&gt;Zeigt und bearbeitet Inhaltsdokumente als Baumtabelle.&lt;/p&gt;&lt;p&gt;Gebaut mit Qt %2, läuft auf Qt %3.&lt;/p&gt;&lt;p&gt;Copyright © The KivDravoGui developers.&lt;br&gt;Freie Software unter der MIT-Lizenz (MIT licence).&lt;/p&gt;</translation>
    </message>
    <message>
        <source>About KivDravo Viewer</source>
        <translation>Über KivDravo Viewer</translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::ButtonDialog</name>
    <message>
        <source>Set Value</source>
        <translation>Wert setzen</translation>
    </message>
    <message>
        <source>Cell:</source>
        <translation>Zelle:</translation>
    </message>
    <message>
        <source>&amp;Value:</source>
        <translation>&amp;Wert:</translation>
    </message>
    <message>
        <source>The cell offers no choices; type a value.</source>
        <translation>Die Zelle bietet keine Auswahl; geben Sie einen Wert ein.</translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::DetailsPane</name>
    <message>
        <source>Tool tip</source>
        <translation>Tooltip</translation>
    </message>
    <message>
        <source>Choices</source>
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>Attribute</source>
        <translation>Attribut</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Variable</source>
        <translation>Variable</translation>
    </message>
    <message>
        <source>(no header)</source>
        <translation>(keine Überschrift)</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>not in the file</source>
        <translation>nicht in der Datei</translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::DocumentFileDialog</name>
    <message>
        <source>Open Document</source>
        <translation>Dokument öffnen</translation>
    </message>
    <message>
        <source>Save Document As</source>
        <translation>Dokument speichern unter</translation>
    </message>
    <message>
        <source>Contents documents (*.xml)</source>
        <translation>Inhaltsdokumente (*.xml)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::DocumentLoader</name>
    <message>
        <source>%1: not a contents document: the root element is &lt;%2&gt;, not &lt;%3&gt;</source>
        <translation>%1: kein Inhaltsdokument: das Wurzelelement ist &lt;%2&gt;, nicht &lt;%3&gt;</translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::DocumentSession</name>
    <message>
        <source>%1 was not saved: %2
The file on disk is unchanged.</source>
        <translation>%1 wurde nicht gespeichert: %2
Die Datei auf der Festplatte ist unverändert.</translation>
    </message>
    <message>
        <source>%1 was saved, but %2</source>
        <translation>%1 wurde gespeichert, aber %2</translation>
    </message>
    <message>
        <source>the folder %1 does not exist</source>
        <translation>den Ordner %1 gibt es nicht</translation>
    </message>
    <message>
        <source>%1 (copy)</source>
        <translation>%1 (Kopie)</translation>
    </message>
    <message>
        <source>No changes to save</source>
        <translation>Keine Änderungen zu speichern</translation>
    </message>
    <message>
        <source>Saving %1 was cancelled; the file is unchanged</source>
        <translation>Das Speichern von %1 wurde abgebrochen; die Datei ist unverändert</translation>
    </message>
    <message>
        <source>Cannot save the document</source>
        <translation>Das Dokument kann nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 gespeichert</translation>
    </message>
    <message>
        <source>Saved, with a warning</source>
        <translation>Gespeichert, mit einer Warnung</translation>
    </message>
    <message>
        <source>%1 is open in another window too; that window keeps its own unsaved edits.</source>
        <translation>%1 ist auch in einem anderen Fenster geöffnet; jenes Fenster bewahrt seine eigenen ungespeicherten Änderungen.</translation>
    </message>
    <message>
        <source>A damaged recovery journal was left alone: %1</source>
        <translation>Ein beschädigtes Wiederherstellungsjournal wurde nicht angerührt: %1</translation>
    </message>
    <message numerus="yes">
        <source>Restored %n unsaved edit(s)</source>
        <translation>
            <numerusform>%n ungespeicherte Änderung wiederhergestellt</numerusform>
            <numerusform>%n ungespeicherte Änderungen wiederhergestellt</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::DocumentText</name>
    <message>
        <source>a special file</source>
        <translation>eine Spezialdatei</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <source>a FIFO</source>
        <translation>ein FIFO</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>ein Gerät</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ein Socket</translation>
    </message>
    <message>
        <source>%1: not a regular file (%2)</source>
        <translation>%1: keine reguläre Datei (%2)</translation>
    </message>
    <message>
        <source>%1:%2: the first byte that is not UTF-8; such bytes show as replacement characters and are saved unchanged</source>
        <translation>%1:%2: das erste Byte, das kein UTF-8 ist; solche Bytes erscheinen als Ersatzzeichen und werden unverändert gespeichert</translation>
    </message>
    <message>
        <source>%1: the file is empty</source>
        <translation>%1: die Datei ist leer</translation>
    </message>
    <message>
        <source>%1: the file is empty: it holds only white space</source>
        <translation>%1: die Datei ist leer: sie enthält nur Leerraum</translation>
    </message>
    <message>
        <source>%1: not XML: the file is text that begins with “%2”, and an XML document begins with “&lt;”</source>
        <translation>%1: kein XML: die Datei ist Text, der mit „%2“ beginnt, und ein XML-Dokument beginnt mit „&lt;“</translation>
    </message>
    <message>
        <source>%1: not XML: the file holds binary data, not text</source>
        <translation>%1: kein XML: die Datei enthält Binärdaten, keinen Text</translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::DroppedTextsDock</name>
    <message>
        <source>Dropped texts</source>
        <translation>Abgelegte Texte</translation>
    </message>
    <message>
        <source>Drag cells here.</source>
        <translation>Zellen hierher ziehen.</translation>
    </message>
    <message>
        <source>(no text)</source>
        <translation>(kein Text)</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(leer)</translation>
    </message>
    <message>
        <source>%1 texts received; the first %2 are shown.</source>
        <translation>%1 Texte empfangen; die ersten %2 werden angezeigt.</translation>
    </message>
    <message numerus="yes">
        <source>%n text(s) received.</source>
        <translation>
            <numerusform>%n Text empfangen.</numerusform>
            <numerusform>%n Texte empfangen.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::EventLogDock</name>
    <message>
        <source>Event log</source>
        <translation>Ereignisprotokoll</translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::FindBar</name>
    <message>
        <source>Close the find bar (Esc)</source>
        <translation>Suchleiste schließen (Esc)</translation>
    </message>
    <message>
        <source>Find in</source>
        <translation>Suchen in</translation>
    </message>
    <message>
        <source>Text to find</source>
        <translation>Zu suchender Text</translation>
    </message>
    <message>
        <source>Next match (F3)</source>
        <translation>Nächster Treffer (F3)</translation>
    </message>
    <message>
        <source>Previous match (Shift+F3)</source>
        <translation>Vorheriger Treffer (Umschalt+F3)</translation>
    </message>
    <message>
        <source>F&amp;ilter</source>
        <translation>F&amp;iltern</translation>
    </message>
    <message>
        <source>Show only the matching rows and the rows above them</source>
        <translation>Nur die passenden Zeilen und die Zeilen darüber anzeigen</translation>
    </message>
    <message>
        <source>All columns</source>
        <translation>Alle Spalten</translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::MainWindow</name>
    <message>
        <source>Opening %1 was cancelled</source>
        <translation>Das Öffnen von %1 wurde abgebrochen</translation>
    </message>
    <message>
        <source>Cancel Saving</source>
        <translation>Speichern abbrechen</translation>
    </message>
    <message>
        <source>Cancel Filtering</source>
        <translation>Filtern abbrechen</translation>
    </message>
    <message>
        <source>Cannot open the document</source>
        <translation>Das Dokument kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Opened %1</source>
        <translation>%1 geöffnet</translation>
    </message>
    <message>
        <source>%1 was deleted or moved away. The document stays open here, not saved: save it to keep it.</source>
        <translation>%1 wurde gelöscht oder verschoben. Das Dokument bleibt hier geöffnet, aber ungespeichert: Speichern Sie es, um es zu behalten.</translation>
    </message>
    <message>
        <source>No document</source>
        <translation>Kein Dokument</translation>
    </message>
    <message>
        <source>Copy of %1</source>
        <translation>Kopie von %1</translation>
    </message>
    <message>
        <source> [read-only]</source>
        <translation> [schreibgeschützt]</translation>
    </message>
    <message>
        <source> [deleted]</source>
        <translation> [gelöscht]</translation>
    </message>
    <message>
        <source>%1[*]%2 — KivDravo Viewer</source>
        <translation>%1[*]%2 — KivDravo Viewer</translation>
    </message>
    <message>
        <source>%L1 of %L2 rows shown</source>
        <translation>%L1 von %L2 Zeilen angezeigt</translation>
    </message>
    <message>
        <source>1 row</source>
        <translation>1 Zeile</translation>
    </message>
    <message>
        <source>%L1 rows</source>
        <translation>%L1 Zeilen</translation>
    </message>
    <message>
        <source>%1, 1 column</source>
        <translation>%1, 1 Spalte</translation>
    </message>
    <message>
        <source>%1, %L2 columns</source>
        <translation>%1, %L2 Spalten</translation>
    </message>
    <message>
        <source>loaded in %1 ms</source>
        <translation>geladen in %1 ms</translation>
    </message>
    <message>
        <source>Nothing selected to copy</source>
        <translation>Nichts zum Kopieren ausgewählt</translation>
    </message>
    <message>
        <source>No value to copy</source>
        <translation>Kein Wert zum Kopieren</translation>
    </message>
    <message numerus="yes">
        <source>Copied %n row(s)</source>
        <translation>
            <numerusform>%n Zeile kopiert</numerusform>
            <numerusform>%n Zeilen kopiert</numerusform>
        </translation>
    </message>
    <message>
        <source>No match</source>
        <translation>Kein Treffer</translation>
    </message>
    <message>
        <source>Search wrapped</source>
        <translation>Suche am Anfang fortgesetzt</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>%1, search wrapped</source>
        <translation>%1, Suche am Anfang fortgesetzt</translation>
    </message>
    <message>
        <source>Cancel Loading</source>
        <translation>Laden abbrechen</translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::Questions</name>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Verwerfen</translation>
    </message>
    <message>
        <source>&amp;Reload</source>
        <translation>&amp;Neu laden</translation>
    </message>
    <message>
        <source>&amp;Reload and Lose My Edits</source>
        <translation>&amp;Neu laden und meine Änderungen verwerfen</translation>
    </message>
    <message>
        <source>&amp;Overwrite</source>
        <translation>&amp;Überschreiben</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>&amp;Keep My Version</source>
        <translation>Meine Version &amp;behalten</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>Ungespeicherte Änderungen</translation>
    </message>
    <message>
        <source>%1 has changes that are not saved.
Save them?</source>
        <translation>%1 hat Änderungen, die nicht gespeichert sind.
Sollen sie gespeichert werden?</translation>
    </message>
    <message>
        <source>File changed on disk</source>
        <translation>Datei auf der Festplatte geändert</translation>
    </message>
    <message>
        <source>%1 was changed by another program.
Reload it?</source>
        <translation>%1 wurde von einem anderen Programm geändert.
Neu laden?</translation>
    </message>
    <message>
        <source>%1 was changed by another program, and you have unsaved edits.</source>
        <translation>%1 wurde von einem anderen Programm geändert, und Sie haben ungespeicherte Änderungen.</translation>
    </message>
    <message>
        <source>%1 was changed by another program since it was opened.
Saving now replaces those changes.</source>
        <translation>%1 wurde seit dem Öffnen von einem anderen Programm geändert.
Speichern ersetzt jetzt diese Änderungen.</translation>
    </message>
    <message>
        <source>Read-only file</source>
        <translation>Schreibgeschützte Datei</translation>
    </message>
    <message>
        <source>%1 is read-only.
Overwrite it anyway, or save to another file?</source>
        <translation>%1 ist schreibgeschützt.
Trotzdem überschreiben oder in eine andere Datei speichern?</translation>
    </message>
    <message>
        <source>%1 has changes that are not saved.
Reload it from the disk and lose them?</source>
        <translation>%1 hat Änderungen, die nicht gespeichert sind.
Von der Festplatte neu laden und sie verwerfen?</translation>
    </message>
    <message>
        <source>Recover unsaved edits</source>
        <translation>Ungespeicherte Änderungen wiederherstellen</translation>
    </message>
    <message>
        <source>%1 has unsaved edits kept from a session that ended without saving them.</source>
        <translation>Für %1 wurden ungespeicherte Änderungen aus einer Sitzung aufbewahrt, die ohne Speichern endete.</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>Open as a &amp;Copy</source>
        <translation>Als &amp;Kopie öffnen</translation>
    </message>
    <message>
        <source>%1 has unsaved edits kept from a session that ended without saving them, but the file has changed since. They can be opened as a copy.</source>
        <translation>Für %1 wurden ungespeicherte Änderungen aus einer Sitzung aufbewahrt, die ohne Speichern endete, aber die Datei hat sich seitdem geändert. Sie können als Kopie geöffnet werden.</translation>
    </message>
    <message>
        <source>&amp;Later</source>
        <translation>&amp;Später</translation>
    </message>
    <message>
        <source>Edits kept: %1, the last made %2.</source>
        <translation>Bewahrte Änderungen: %1, die letzte am %2.</translation>
    </message>
    <message>
        <source>Edits kept: %1.</source>
        <translation>Bewahrte Änderungen: %1.</translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::RecoveryJournal</name>
    <message>
        <source>Unsaved edits are not kept for recovery: %1: %2</source>
        <translation>Ungespeicherte Änderungen werden nicht zur Wiederherstellung aufbewahrt: %1: %2</translation>
    </message>
    <message>
        <source>Restore unsaved edits</source>
        <translation>Ungespeicherte Änderungen wiederherstellen</translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::ShortcutsDialog</name>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Aktion</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Tasten</translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::ThemeMenu</name>
    <message>
        <source>&amp;Theme</source>
        <translation>&amp;Farbschema</translation>
    </message>
    <message>
        <source>&amp;System</source>
        <translation>&amp;System</translation>
    </message>
    <message>
        <source>&amp;Light</source>
        <translation>&amp;Hell</translation>
    </message>
    <message>
        <source>&amp;Dark</source>
        <translation>&amp;Dunkel</translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::ViewSettingsFile</name>
    <message>
        <source>View settings ignored, the file is damaged: %1</source>
        <translation>Ansichtseinstellungen ignoriert, die Datei ist beschädigt: %1</translation>
    </message>
    <message>
        <source>The view settings were not kept: %1: %2</source>
        <translation>Die Ansichtseinstellungen wurden nicht gespeichert: %1: %2</translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::ViewerOptions</name>
    <message>
        <source>--screenshot needs a file name</source>
        <translation>--screenshot braucht einen Dateinamen</translation>
    </message>
    <message>
        <source>--size needs WIDTHxHEIGHT</source>
        <translation>--size braucht BREITExHÖHE</translation>
    </message>
    <message>
        <source>--size needs WIDTHxHEIGHT, not %1</source>
        <translation>--size braucht BREITExHÖHE, nicht %1</translation>
    </message>
    <message>
        <source>--lang needs a language code</source>
        <translation>--lang braucht einen Sprachcode</translation>
    </message>
    <message>
        <source>--lang: unknown language %1</source>
        <translation>--lang: unbekannte Sprache %1</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>more than one file given</source>
        <translation>mehr als eine Datei angegeben</translation>
    </message>
    <message>
        <source>--size goes with --screenshot</source>
        <translation>--size gehört zu --screenshot</translation>
    </message>
    <message>
        <source>--scene needs a name</source>
        <translation>--scene braucht einen Namen</translation>
    </message>
    <message>
        <source>--scene goes with --screenshot</source>
        <translation>--scene gehört zu --screenshot</translation>
    </message>
    <message>
        <source>--dump and --screenshot cannot be combined</source>
        <translation>--dump und --screenshot können nicht kombiniert werden</translation>
    </message>
    <message>
        <source>usage: kivdravo-viewer [FILE] [--no-view-settings] [--screenshot PNG [--size WxH]] [--dump]
                       [--lang CODE] [Qt options] | --help | --version

Shows the contents document FILE (default: the sample document) for editing.
  --screenshot PNG    render the window into PNG and exit
  --size WxH          window size of the screenshot
  --dump              print the rows as a text table and exit
  --no-view-settings  neither restore nor keep the arrangement in FILE.view.xml
  --lang CODE         show the texts in the language CODE (de, en, ...) instead of the system&apos;s
  -h, --help          print this summary and exit
  -v, --version       print the version and exit
Qt&apos;s own options are taken too: -style NAME (wins over View &gt; Theme for the run),
-stylesheet FILE, -platform NAME, -reverse and the others Qt documents.
</source>
        <translation>Aufruf: kivdravo-viewer [DATEI] [--no-view-settings] [--screenshot PNG [--size BxH]] [--dump]
                        [--lang CODE] [Qt-Optionen] | --help | --version

Zeigt das Inhaltsdokument DATEI (Vorgabe: das Beispieldokument) zum Bearbeiten.
  --screenshot PNG    das Fenster in PNG zeichnen und beenden
  --size BxH          Fenstergröße des Bildschirmfotos
  --dump              die Zeilen als Texttabelle ausgeben und beenden
  --no-view-settings  die Anordnung in DATEI.view.xml weder wiederherstellen noch speichern
  --lang CODE         die Texte in der Sprache CODE (de, en, ...) statt der des Systems zeigen
  -h, --help          diese Übersicht ausgeben und beenden
  -v, --version       die Version ausgeben und beenden
Qts eigene Optionen werden auch angenommen: -style NAME (gilt für den Lauf vor Ansicht &gt; Farbschema),
-stylesheet DATEI, -platform NAME, -reverse und die anderen, die Qt dokumentiert.
</translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::ViewerTreeView</name>
    <message>
        <source>Move between cells	Arrow keys, Page Up, Page Down</source>
        <translation>Zwischen Zellen wechseln	Pfeiltasten, Bild auf, Bild ab</translation>
    </message>
    <message>
        <source>Collapse or expand a row (first column)	Left, Right</source>
        <translation>Eine Zeile zu- oder aufklappen (erste Spalte)	Links, Rechts</translation>
    </message>
    <message>
        <source>First or last cell of the row	Home, End</source>
        <translation>Erste oder letzte Zelle der Zeile	Pos1, Ende</translation>
    </message>
    <message>
        <source>First or last row	Ctrl+Home, Ctrl+End</source>
        <translation>Erste oder letzte Zeile	Strg+Pos1, Strg+Ende</translation>
    </message>
    <message>
        <source>Edit the current cell	F2, Enter</source>
        <translation>Die aktuelle Zelle bearbeiten	F2, Eingabe</translation>
    </message>
    <message>
        <source>Flip a check box, open a drop-down, press a button	Space</source>
        <translation>Ein Kontrollkästchen umschalten, eine Auswahlliste öffnen, eine Schaltfläche drücken	Leertaste</translation>
    </message>
    <message>
        <source>Next or previous editable cell (commits an edit, opens the next text box or drop-down)	Tab, Shift+Tab</source>
        <translation>Nächste oder vorherige bearbeitbare Zelle (übernimmt eine Bearbeitung, öffnet das nächste Textfeld oder die nächste Auswahlliste)	Tab, Umschalt+Tab</translation>
    </message>
    <message>
        <source>Edit a cell	Double click</source>
        <translation>Eine Zelle bearbeiten	Doppelklick</translation>
    </message>
    <message>
        <source>Cancel an edit	Esc</source>
        <translation>Eine Bearbeitung abbrechen	Esc</translation>
    </message>
    <message>
        <source>&amp;Hide Row</source>
        <translation>Zeile aus&amp;blenden</translation>
    </message>
    <message numerus="yes">
        <source>&amp;Hide %n Rows</source>
        <translation>
            <numerusform>%n Zeile aus&amp;blenden</numerusform>
            <numerusform>%n Zeilen aus&amp;blenden</numerusform>
        </translation>
    </message>
    <message>
        <source>Copy &amp;Value</source>
        <translation>W&amp;ert kopieren</translation>
    </message>
    <message>
        <source>&amp;Copy Row</source>
        <translation>Zeile &amp;kopieren</translation>
    </message>
    <message numerus="yes">
        <source>&amp;Copy %n Rows</source>
        <translation>
            <numerusform>%n Zeile &amp;kopieren</numerusform>
            <numerusform>%n Zeilen &amp;kopieren</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Expand Subtree</source>
        <translation>Teilbaum &amp;aufklappen</translation>
    </message>
    <message>
        <source>C&amp;ollapse Subtree</source>
        <translation>Teilbaum &amp;zuklappen</translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::WindowActions</name>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>&amp;Reload</source>
        <translation>&amp;Neu laden</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Copy the selected rows as tab-separated text</source>
        <translation>Die ausgewählten Zeilen als tabulatorgetrennten Text kopieren</translation>
    </message>
    <message>
        <source>Copy &amp;Value</source>
        <translation>W&amp;ert kopieren</translation>
    </message>
    <message>
        <source>Copy the value of the current cell</source>
        <translation>Den Wert der aktuellen Zelle kopieren</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>&amp;Suchen...</translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation>&amp;Nächstes suchen</translation>
    </message>
    <message>
        <source>Find &amp;Previous</source>
        <translation>&amp;Vorheriges suchen</translation>
    </message>
    <message>
        <source>&amp;Expand All</source>
        <translation>Alle &amp;aufklappen</translation>
    </message>
    <message>
        <source>&amp;Collapse All</source>
        <translation>Alle &amp;zuklappen</translation>
    </message>
    <message>
        <source>Show &amp;Hidden Rows</source>
        <translation>Ausgeblendete Zeilen &amp;einblenden</translation>
    </message>
    <message>
        <source>&amp;Keyboard Shortcuts</source>
        <translation>&amp;Tastenkürzel</translation>
    </message>
    <message>
        <source>Cancel Loading</source>
        <translation>Laden abbrechen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Haupt</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Lädt...</translation>
    </message>
    <message>
        <source>Building the rows...</source>
        <translation>Die Zeilen werden aufgebaut...</translation>
    </message>
    <message>
        <source>Parsing: %1 of %2</source>
        <translation>Zerlegt: %1 von %2</translation>
    </message>
    <message>
        <source>Saving: %1%</source>
        <translation>Speichern: %1 %</translation>
    </message>
    <message>
        <source>Filtering: %1%</source>
        <translation>Filtern: %1 %</translation>
    </message>
    <message>
        <source>Turning the filter off: %1%</source>
        <translation>Filter wird ausgeschaltet: %1 %</translation>
    </message>
    <message>
        <source>Turning the filter off...</source>
        <translation>Filter wird ausgeschaltet …</translation>
    </message>
    <message>
        <source>Showing the matching rows...</source>
        <translation>Passende Zeilen werden gezeigt …</translation>
    </message>
    <message>
        <source>Saving...</source>
        <translation>Wird gespeichert...</translation>
    </message>
    <message>
        <source>Read %1; parsing the XML...</source>
        <translation>%1 gelesen; das XML wird zerlegt...</translation>
    </message>
    <message>
        <source>Reading: %1 of %2</source>
        <translation>Gelesen: %1 von %2</translation>
    </message>
    <message>
        <source>Reading: %1</source>
        <translation>Gelesen: %1</translation>
    </message>
    <message>
        <source>&amp;Close Document</source>
        <translation>Dokument s&amp;chließen</translation>
    </message>
    <message>
        <source>&amp;About KivDravo Viewer</source>
        <translation>Ü&amp;ber KivDravo Viewer</translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::main</name>
    <message>
        <source>cannot write %1</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>no FILE given, and the sample document is not installed</source>
        <translation>keine DATEI angegeben, und das Beispieldokument ist nicht installiert</translation>
    </message>
</context>
</TS>
