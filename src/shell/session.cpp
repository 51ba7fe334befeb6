/*
 * One Session serves the whole run, made on first use.
 */
#include "session.h"

Session &session()
{
    static Session s;
    return s;
}
