#pragma once
// The one way a portfolio or stock watch window changes its document: the
// content before, the change, the save (every change is written at once) and
// the Undo step named for the command.

#include <QString>

#include <functional>

class CViewUndo;

// Makes the change named name, saves the document and pushes the step.
void BookChange(CViewUndo& undo, const QString& name, const std::function<void()>& change);
// The same for a change that may not happen (a dialog cancelled): false when change
// returned false, and then nothing is saved or pushed.
bool BookChangeIf(CViewUndo& undo, const QString& name, const std::function<bool()>& change);
