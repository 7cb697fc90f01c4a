/*
 * Maps each reason a join link was refused to a sentence that tells the user what is wrong.
 */
#include "services/guests/join_payload_error.h"

QString joinPayloadErrorSentence(JoinPayloadError error)
{
    switch (error) {
    case JoinPayloadError::notAUri:
        return QStringLiteral("That isn't a link.");
    case JoinPayloadError::wrongScheme:
        return QStringLiteral("That link isn't a secure (https) join link.");
    case JoinPayloadError::wrongHost:
        return QStringLiteral("That link is for another app or site.");
    case JoinPayloadError::wrongPath:
        return QStringLiteral("That Quorbel link isn't a join link.");
    // An empty parameter list and a missing secret call for the same remedy, so they share a
    // sentence.
    case JoinPayloadError::noParameters:
    case JoinPayloadError::missingSecret:
        return QStringLiteral("That join link is incomplete. Ask the host to send it again.");
    case JoinPayloadError::missingHostInstallId:
        return QStringLiteral("That join link doesn't say which host it is for. Ask the host to send it again.");
    }
    // Reached only by a value outside the enum; without a default case, compilers can warn about
    // an unhandled reason.
    return {};
}
