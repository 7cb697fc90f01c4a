#pragma once

#include "services/identity/install_identity_boot.h"

#include <QCoroFwd>
#include <QStringList>

class InstallIdentity;
class MethodChannel;
class PreferenceStore;

// The first step of start-up: loads the install identity, or falls back to an
// unpersisted process-local one. Never raises.
QCoro::Task<InstallIdentityBoot> bootInstallIdentity(InstallIdentity& identity, PreferenceStore& store,
                                                     const MethodChannel& launchChannel, QStringList arguments);
