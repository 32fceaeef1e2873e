/*
 * Forwards row and list commands to a transfer model that is supplied after construction, and
 * reports the outcome through signals. Commands do nothing until setTransferModel has provided a
 * model. Check calls refresh only the selection state; start, pause, resume, cancel and the calls
 * for the whole list also refresh the running state. Both states are read back from the model
 * after it has acted, never worked out here.
 */
#include "ccloudtransfercontroller.h"

#include "ccloudtransfermodel.h"

CCloudTransferController::CCloudTransferController(QObject *parent)
    : CCloudControllerI(parent)
{
}

CCloudTransferController::~CCloudTransferController() = default;

// Stores the pointer only: no signal goes out for the new model's state, and the previous model is
// not deleted here.
void CCloudTransferController::setTransferModel(CCloudTransferModel *model)
{
    m_model = model;
}

bool CCloudTransferController::transferring() const
{
    // Asks the model directly instead of returning m_transferring, which holds the value last
    // announced; without a model the answer is false.
    return m_model && m_model->transferring();
}

// Uses m_model unchecked, as updateRunning does, so callers must have ruled out a null model
// first.
void CCloudTransferController::updateSelection()
{
    announceCheckState(m_model->checkState());
}

void CCloudTransferController::updateRunning()
{
    m_transferring = m_model->transferring();
    // Emitted on every call, even when the value is the same as before, so receivers must accept
    // repeats.
    emit transferChanged(m_transferring);
}

// Reports running without asking the model, so it also works while none is set; the next
// updateRunning replaces the value with the model's own answer.
void CCloudTransferController::announceTransferring()
{
    m_transferring = true;
    emit transferChanged(true);
}

void CCloudTransferController::checkFile(int row, bool checked)
{
    if (!m_model)
        return;
    m_model->checkFile(row, checked);
    updateSelection();
}

void CCloudTransferController::checkSingle(int row)
{
    if (!m_model)
        return;
    m_model->checkSingle(row);
    updateSelection();
}

void CCloudTransferController::checkAll(bool checked)
{
    if (!m_model)
        return;
    m_model->checkAll(checked);
    updateSelection();
}

// Defines a member function that passes its row to the model's function of the same name. The
// model call has to come first, because both updates read the state it leaves behind.
#define ZU_FORWARD_ROW(name)                                                                                           \
    void CCloudTransferController::name(int row)                                                                      \
    {                                                                                                                  \
        if (!m_model)                                                                                                  \
            return;                                                                                                    \
        m_model->name(row);                                                                                            \
        updateSelection();                                                                                             \
        updateRunning();                                                                                               \
    }
// Expands to CCloudTransferController::start(int row), which calls m_model->start(row); a function
// added this way needs the same name and an int parameter in both classes.
ZU_FORWARD_ROW(start)
ZU_FORWARD_ROW(pause)
ZU_FORWARD_ROW(resume)
ZU_FORWARD_ROW(cancel)
#undef ZU_FORWARD_ROW

#define ZU_FORWARD_ALL(name)                                                                                           \
    void CCloudTransferController::name()                                                                             \
    {                                                                                                                  \
        if (!m_model)                                                                                                  \
            return;                                                                                                    \
        m_model->name();                                                                                               \
        updateSelection();                                                                                             \
        updateRunning();                                                                                               \
    }
ZU_FORWARD_ALL(startAll)
ZU_FORWARD_ALL(pauseAll)
ZU_FORWARD_ALL(cancelAll)
#undef ZU_FORWARD_ALL

void CCloudTransferController::open(const QString &path)
{
    // The path is not looked up in the model; having a model is just the condition for opening the
    // folder.
    if (m_model)
        openFolderOf(path);
}

void CCloudTransferController::retry(int row)
{
    if (m_model)
        m_model->retry(row);
}
