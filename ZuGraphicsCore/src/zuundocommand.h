#pragma once
#include "zugraphicscore_global.h"

#include <QUndoCommand>

// Base of the board's undo commands; getType tells the kinds apart (0 here).
// Commands never merge.
class ZUGRAPHICSCORE_EXPORT ZuUndoCommand : public QUndoCommand
{
public:
    explicit ZuUndoCommand(QUndoCommand *parent = nullptr);
    ~ZuUndoCommand() override;
    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;
    virtual int getType() const;
};
