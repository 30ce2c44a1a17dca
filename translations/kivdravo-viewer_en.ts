<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>KivDravoViewer::DocumentSession</name>
    <message numerus="yes">
        <source>Restored %n unsaved edit(s)</source>
        <translation>
            <numerusform>Restored %n unsaved edit</numerusform>
            <numerusform>Restored %n unsaved edits</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::DroppedTextsDock</name>
    <message numerus="yes">
        <source>%n text(s) received.</source>
        <translation>
            <numerusform>%n text received.</numerusform>
            <numerusform>%n texts received.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::MainWindow</name>
    <message numerus="yes">
        <source>Copied %n row(s)</source>
        <translation>
            <numerusform>Copied %n row</numerusform>
            <numerusform>Copied %n rows</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KivDravoViewer::ViewerTreeView</name>
    <message numerus="yes">
        <source>&amp;Copy %n Rows</source>
        <translation>
            <numerusform>&amp;Copy %n Row</numerusform>
            <numerusform>&amp;Copy %n Rows</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>&amp;Hide %n Rows</source>
        <translation>
            <numerusform>&amp;Hide %n Row</numerusform>
            <numerusform>&amp;Hide %n Rows</numerusform>
        </translation>
    </message>
</context>
</TS>
