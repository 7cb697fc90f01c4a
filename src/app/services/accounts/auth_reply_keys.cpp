/*
 * Lists a JSON object's member names as text: {"a":1,"b":2} gives "a,b", an empty object an empty
 * string.
 */
#include "services/accounts/auth_reply_keys.h"

#include "utils/json_object_reader.h"

#include <QStringList>
#include <simdjson.h>

QString authReplyKeys(simdjson::dom::object object)
{
    QStringList keys;
    for (const auto member : object)
        keys.append(jsonQString(member.key));
    return keys.join(u',');
}
