<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>KivDravoGui_DisplayPanel</name>
    <message>
        <source>Change to Flat View</source>
        <translation>Zur flachen Ansicht wechseln</translation>
    </message>
    <message>
        <source>Change to Hierarchical View</source>
        <translation>Zur hierarchischen Ansicht wechseln</translation>
    </message>
    <message>
        <source>Expand All Tree Nodes</source>
        <translation>Alle Baumknoten aufklappen</translation>
    </message>
    <message>
        <source>Collapse All Tree Nodes</source>
        <translation>Alle Baumknoten zuklappen</translation>
    </message>
</context>
<context>
    <name>KivDravoGui_ItemDelegate</name>
    <message>
        <source>Potential Connection Modules</source>
        <translation>Mögliche Anschlussmodule</translation>
    </message>
    <message>
        <source>L to H: %1</source>
        <translation>L nach H: %1</translation>
    </message>
</context>
<context>
    <name>KivDravoGui_TreeView</name>
    <message>
        <source>button</source>
        <translation>Schaltfläche</translation>
    </message>
    <message numerus="yes">
        <source>drop-down, %n choices</source>
        <translation>
            <numerusform>Auswahlliste, %n Eintrag</numerusform>
            <numerusform>Auswahlliste, %n Einträge</numerusform>
        </translation>
    </message>
    <message>
        <source>editable</source>
        <translation>bearbeitbar</translation>
    </message>
    <message>
        <source>checked</source>
        <translation>aktiviert</translation>
    </message>
    <message>
        <source>not checked</source>
        <translation>nicht aktiviert</translation>
    </message>
    <message>
        <source>Contents tree</source>
        <translation>Inhaltsbaum</translation>
    </message>
</context>
<context>
    <name>KivDravoGui_UndoRecorder</name>
    <message numerus="yes">
        <source>Expand %n row(s)</source>
        <translation>
            <numerusform>%n Zeile aufklappen</numerusform>
            <numerusform>%n Zeilen aufklappen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Collapse %n row(s)</source>
        <translation>
            <numerusform>%n Zeile zuklappen</numerusform>
            <numerusform>%n Zeilen zuklappen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Expand and collapse %n row(s)</source>
        <translation>
            <numerusform>%n Zeile auf- und zuklappen</numerusform>
            <numerusform>%n Zeilen auf- und zuklappen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Hide %n row(s)</source>
        <translation>
            <numerusform>%n Zeile ausblenden</numerusform>
            <numerusform>%n Zeilen ausblenden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Show %n row(s)</source>
        <translation>
            <numerusform>%n Zeile anzeigen</numerusform>
            <numerusform>%n Zeilen anzeigen</numerusform>
        </translation>
    </message>
    <message>
        <source>Show hidden rows</source>
        <translation>Ausgeblendete Zeilen anzeigen</translation>
    </message>
    <message>
        <source>Mark a row</source>
        <translation>Eine Zeile markieren</translation>
    </message>
    <message>
        <source>Edit %1 / %2</source>
        <translation>%1 / %2 bearbeiten</translation>
    </message>
</context>
<context>
    <name>KivDravoGui_Utils</name>
    <message>
        <source>no file name given</source>
        <translation>kein Dateiname angegeben</translation>
    </message>
    <message>
        <source>%1: no such file</source>
        <translation>%1: Datei nicht gefunden</translation>
    </message>
    <message>
        <source>%1: not a regular file</source>
        <translation>%1: keine reguläre Datei</translation>
    </message>
    <message>
        <source>%1: cannot be read (%2)</source>
        <translation>%1: kann nicht gelesen werden (%2)</translation>
    </message>
    <message>
        <source>the root element is &lt;%1&gt;, not a set</source>
        <translation>das Wurzelelement ist &lt;%1&gt;, kein Set</translation>
    </message>
</context>
</TS>
