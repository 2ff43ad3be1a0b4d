# Shop visitors: arrivals, the walk to the goods, paying, and goods out of reach.
sandbox_test(visitors_tests
  SOURCES GuestTest.cpp
  DEPS sandbox_actors)
