! gfortran's RANDOM_NUMBER on a 10,000,000-element REAL*8 array, natively on
! the host: the reference figure when no Windows Fortran compiler is at hand.
program random_native
  implicit none
  integer, parameter :: n = 10000000
  real(8), allocatable :: a(:)
  integer(8) :: start, finish, rate
  real(8) :: best, t
  integer :: round
  allocate(a(n))
  best = huge(best)
  do round = 1, 3
    call system_clock(start, rate)
    call random_number(a)
    call system_clock(finish)
    t = real(finish - start, 8) / real(rate, 8) * 1.0d9 / n
    best = min(best, t)
  end do
  write (*, '(a, f10.2, a, f12.9)') 'gfortran natively (host), RANDOM_NUMBER REAL*8: ', best, &
    ' ns per element; a(n) = ', a(n)
end program
