/*
 * Turns the store's restore notice into the signature and the sentence that the base class shows.
 * The base asks for the message only after signature has returned a value, which is why message
 * reads the store and the notice unchecked.
 */
#include "widgets/mix/mix_restore_notice_toast.h"

#include "generated/product_copy.h"
#include "state/mix_status_store.h"

MixRestoreNoticeToast::MixRestoreNoticeToast(MixStatusStore* store, QWidget* parent)
    : SignatureToast(kSnackBarKey, parent)
{
    setStore(store);
}

void MixRestoreNoticeToast::setStore(MixStatusStore* store)
{
    _store = store;
    watch(store, &MixStatusStore::changed);
}

std::optional<QString> MixRestoreNoticeToast::signature() const
{
    if (!_store || !_store->mixRestore())
        return std::nullopt;
    const MixRestoreNotice& notice = *_store->mixRestore();
    // Notices with the same keptAs count as one even if their messages differ; the message
    // identifies a notice only when keptAs is absent.
    return notice.keptAs.value_or(notice.message);
}

QString MixRestoreNoticeToast::message() const
{
    return textFor(*_store->mixRestore());
}

QString MixRestoreNoticeToast::textFor(const MixRestoreNotice& notice)
{
    const QString& name = notice.mixName;
    const QString kind = notice.kind.value_or(QString());
    if (kind == QStringLiteral("mix_unreadable"))
        return notice.keptAs ? ProductCopy::mixRestoreUnreadableKept(name, *notice.keptAs)
                             : ProductCopy::mixRestoreUnreadableNotKept(name);
    if (kind == QStringLiteral("mix_migration_failed"))
        return ProductCopy::mixRestoreMigrationFailed(name);
    // Without a folder this kind falls through to the notice's own message, as an unknown or
    // absent kind does.
    if (kind == QStringLiteral("mix_migration_incomplete") && notice.folder)
        return ProductCopy::mixRestoreMigrationIncomplete(name, *notice.folder);
    if (kind == QStringLiteral("mix_open_failed"))
        return ProductCopy::mixRestoreOpenFailed(name);
    return notice.message;
}
