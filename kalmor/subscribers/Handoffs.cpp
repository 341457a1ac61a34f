/*
 * Keeps one replaceable factory per target window and supplies the texts for when none is set.
 */
#include "Handoffs.h"

namespace tv::kalmor {

namespace {
std::function<PaymentHandoff*()>& paymentFactory()
{
    // A function-local static exists by the first call, so libraries can register in any start-up
    // order.
    static std::function<PaymentHandoff*()> f;
    return f;
}
std::function<WorkOrderHandoff*()>& workOrderFactory()
{
    static std::function<WorkOrderHandoff*()> f;
    return f;
}
} // namespace

void setPaymentHandoff(std::function<PaymentHandoff*()> factory) { paymentFactory() = std::move(factory); }
void setWorkOrderHandoff(std::function<WorkOrderHandoff*()> factory) { workOrderFactory() = std::move(factory); }

// The factory runs on every call and its result is not cached here. It may itself return nullptr,
// so callers test the pointer either way.
PaymentHandoff* paymentHandoff() { return paymentFactory() ? paymentFactory()() : nullptr; }
WorkOrderHandoff* workOrderHandoff() { return workOrderFactory() ? workOrderFactory()() : nullptr; }

QString paymentWindowMissingText()
{
    return QStringLiteral("用户交费窗口尚未安装，暂不能转到收取开户相关费用界面。");
}

QString workOrderWindowMissingText()
{
    return QStringLiteral("派工单窗口尚未安装，暂不能填写派工单。");
}

} // namespace tv::kalmor
