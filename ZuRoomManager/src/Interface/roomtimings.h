#pragma once
// The room manager's intervals and counts. The defaults are the product's; tests shorten them before
// the objects that read them are made (each object reads them once, when it starts a wait).
struct RoomTimings
{
    int flushMs = 60000;     // course keep-alive
    int rejoinMs = 3000;     // longest wait for the other login's sign-out answer
    int reconnectMs = 60000; // longest wait for the connection to come back
    int tickMs = 1000;       // one countdown step, and the course end check
    int minuteMs = 60000;    // one minute of a course extension
    int quitCount = 30;      // class-end countdown of the students
    int endCount = 120;      // course end dialog countdown of the teacher

    static RoomTimings &current()
    {
        static RoomTimings timings;
        return timings;
    }
};
