<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>KivDravoGui_TreeView</name>
    <message numerus="yes">
        <source>drop-down, %n choices</source>
        <translation>
            <numerusform>drop-down, %n choice</numerusform>
            <numerusform>drop-down, %n choices</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KivDravoGui_UndoRecorder</name>
    <message numerus="yes">
        <source>Expand %n row(s)</source>
        <translation>
            <numerusform>Expand %n row</numerusform>
            <numerusform>Expand %n rows</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Collapse %n row(s)</source>
        <translation>
            <numerusform>Collapse %n row</numerusform>
            <numerusform>Collapse %n rows</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Expand and collapse %n row(s)</source>
        <translation>
            <numerusform>Expand and collapse %n row</numerusform>
            <numerusform>Expand and collapse %n rows</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Hide %n row(s)</source>
        <translation>
            <numerusform>Hide %n row</numerusform>
            <numerusform>Hide %n rows</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Show %n row(s)</source>
        <translation>
            <numerusform>Show %n row</numerusform>
            <numerusform>Show %n rows</numerusform>
        </translation>
    </message>
</context>
</TS>
