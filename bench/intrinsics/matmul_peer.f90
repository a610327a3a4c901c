! The peer of the MATMUL benchmark: MATMUL of REAL*8 matrices of order 100,
! 300 and 500, then of REAL*4 and COMPLEX*16 ones of order 500, the values
! those of matmul_bench.cpp; each repeated for at least one second a round,
! the median of five rounds; prints the GFLOP/s of each.
program matmul_peer
  implicit none
  print '(F12.4)', figure(1, 100)
  print '(F12.4)', figure(1, 300)
  print '(F12.4)', figure(1, 500)
  print '(F12.4)', figure(2, 500)
  print '(F12.4)', figure(3, 500)
contains
  real(8) function value(i, j, which)
    integer, intent(in) :: i, j, which
    value = sin(dble(i + 7 * j + 1000 * which))
  end function value

  ! which: 1 REAL*8, 2 REAL*4, 3 COMPLEX*16 (2 n**3 or 8 n**3 operations).
  real(8) function figure(which, n)
    integer, intent(in) :: which, n
    real(8), allocatable :: a8(:, :), b8(:, :), c8(:, :)
    real(4), allocatable :: a4(:, :), b4(:, :), c4(:, :)
    complex(8), allocatable :: az(:, :), bz(:, :), cz(:, :)
    real(8) :: rounds(5), sink, operations
    integer(8) :: start, finish, rate
    integer :: r, calls, i, j
    select case (which)
    case (1)
       allocate(a8(n, n), b8(n, n), c8(n, n))
    case (2)
       allocate(a4(n, n), b4(n, n), c4(n, n))
    case default
       allocate(az(n, n), bz(n, n), cz(n, n))
    end select
    do j = 1, n
       do i = 1, n
          select case (which)
          case (1)
             a8(i, j) = value(i, j, 1)
             b8(i, j) = value(i, j, 2)
          case (2)
             a4(i, j) = real(value(i, j, 1), 4)
             b4(i, j) = real(value(i, j, 2), 4)
          case default
             az(i, j) = cmplx(value(i, j, 1), value(i, j, 3), 8)
             bz(i, j) = cmplx(value(i, j, 2), value(i, j, 4), 8)
          end select
       end do
    end do
    operations = 2d0 * dble(n) ** 3
    if (which == 3) operations = 4 * operations
    sink = 0
    do r = 1, 5
       calls = 0
       call system_clock(start, rate)
       do
          select case (which)
          case (1)
             c8 = matmul(a8, b8)
             sink = sink + c8(n, n)
             a8(1, 1) = a8(1, 1) + 1d-300
          case (2)
             c4 = matmul(a4, b4)
             sink = sink + c4(n, n)
             a4(1, 1) = a4(1, 1) + 1e-30
          case default
             cz = matmul(az, bz)
             sink = sink + real(cz(n, n))
             az(1, 1) = az(1, 1) + 1d-300
          end select
          calls = calls + 1
          call system_clock(finish)
          if (dble(finish - start) / dble(rate) >= 1d0) exit
       end do
       rounds(r) = operations * dble(calls) / (dble(finish - start) / dble(rate)) / 1d9
    end do
    if (sink == 12345) print *, sink
    figure = median_of_five(rounds)
  end function figure

  include 'median_of_five.inc'
end program matmul_peer
