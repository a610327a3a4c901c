! The peer of the reduction benchmarks: SUM, MAXVAL and MAXLOC of a REAL*8
! vector of 10**7 elements, each repeated for at least one second a round,
! the median of five rounds; prints the nanoseconds per element of each.
program reductions_peer
  implicit none
  integer, parameter :: n = 10000000
  real(8), allocatable :: a(:)
  real(8) :: sink
  integer :: i
  allocate(a(n))
  do i = 1, n
     a(i) = sin(dble(i))
  end do
  sink = 0
  print '(F12.4)', figure(1)
  print '(F12.4)', figure(2)
  print '(F12.4)', figure(3)
  if (sink == 12345) print *, sink
contains
  real(8) function figure(which)
    integer, intent(in) :: which
    real(8) :: rounds(5)
    integer(8) :: start, finish, rate
    integer :: r, calls, loc(1)
    do r = 1, 5
       calls = 0
       call system_clock(start, rate)
       do
          select case (which)
          case (1)
             sink = sink + sum(a)
          case (2)
             sink = sink + maxval(a)
          case default
             loc = maxloc(a)
             sink = sink + loc(1)
          end select
          a(1 + mod(calls, n)) = a(1 + mod(calls, n)) + 1d-300
          calls = calls + 1
          call system_clock(finish)
          if (dble(finish - start) / dble(rate) >= 1d0) exit
       end do
       rounds(r) = dble(finish - start) / dble(rate) * 1d9 / (dble(calls) * dble(n))
    end do
    figure = median_of_five(rounds)
  end function figure

  include 'median_of_five.inc'
end program reductions_peer
