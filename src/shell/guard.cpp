/*
 * Runs database work, shows a thrown Refusal or DbError to the operator, and returns whether the
 * body finished.
 */
#include "guard.h"

#include "dbware.h"
#include "prompts.h"

bool guarded(const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (const Refusal &e) {
        prompts().message(e.message());
        return false;
    } catch (const DbError &e) {
        prompts().error(e.message());
        return false;
    }
}
