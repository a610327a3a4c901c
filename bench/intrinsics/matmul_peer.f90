! The peer of the MATMUL benchmark: MATMUL of REAL*8 matrices of order 100,
! 300 and 500, then of REAL*4 and COMPLEX*16 ones of order 500, the values
! those of matmul_bench.cpp; each repeated for at least one second a round,
! the median of five rounds; prints the GFLOP/s of each.
program matmul_peer
  implicit none
  print '(F12.4)', real8(100)
  print '(F12.4)', real8(300)
  print '(F12.4)', real8(500)
  print '(F12.4)', real4(500)
  print '(F12.4)', complex16(500)
contains
  real(8) function median(rounds)
    real(8), intent(inout) :: rounds(5)
    real(8) :: t
    integer :: j, k
    do j = 1, 5
       do k = j + 1, 5
          if (rounds(k) < rounds(j)) then
             t = rounds(j); rounds(j) = rounds(k); rounds(k) = t
          end if
       end do
    end do
    median = rounds(3)
  end function median

  real(8) function value(i, j, which)
    integer, intent(in) :: i, j, which
    value = sin(dble(i + 7 * j + 1000 * which))
  end function value

  real(8) function real8(n)
    integer, intent(in) :: n
    real(8), allocatable :: a(:, :), b(:, :), c(:, :)
    real(8) :: rounds(5), sink
    integer(8) :: start, finish, rate
    integer :: r, calls, i, j
    allocate(a(n, n), b(n, n), c(n, n))
    do j = 1, n
       do i = 1, n
          a(i, j) = value(i, j, 1)
          b(i, j) = value(i, j, 2)
       end do
    end do
    sink = 0
    do r = 1, 5
       calls = 0
       call system_clock(start, rate)
       do
          c = matmul(a, b)
          sink = sink + c(n, n)
          a(1, 1) = a(1, 1) + 1d-300
          calls = calls + 1
          call system_clock(finish)
          if (dble(finish - start) / dble(rate) >= 1d0) exit
       end do
       rounds(r) = 2d0 * dble(n) ** 3 * dble(calls) / (dble(finish - start) / dble(rate)) / 1d9
    end do
    if (sink == 12345) print *, sink
    real8 = median(rounds)
  end function real8

  real(8) function real4(n)
    integer, intent(in) :: n
    real(4), allocatable :: a(:, :), b(:, :), c(:, :)
    real(8) :: rounds(5), sink
    integer(8) :: start, finish, rate
    integer :: r, calls, i, j
    allocate(a(n, n), b(n, n), c(n, n))
    do j = 1, n
       do i = 1, n
          a(i, j) = real(value(i, j, 1), 4)
          b(i, j) = real(value(i, j, 2), 4)
       end do
    end do
    sink = 0
    do r = 1, 5
       calls = 0
       call system_clock(start, rate)
       do
          c = matmul(a, b)
          sink = sink + c(n, n)
          a(1, 1) = a(1, 1) + 1e-30
          calls = calls + 1
          call system_clock(finish)
          if (dble(finish - start) / dble(rate) >= 1d0) exit
       end do
       rounds(r) = 2d0 * dble(n) ** 3 * dble(calls) / (dble(finish - start) / dble(rate)) / 1d9
    end do
    if (sink == 12345) print *, sink
    real4 = median(rounds)
  end function real4

  real(8) function complex16(n)
    integer, intent(in) :: n
    complex(8), allocatable :: a(:, :), b(:, :), c(:, :)
    real(8) :: rounds(5), sink
    integer(8) :: start, finish, rate
    integer :: r, calls, i, j
    allocate(a(n, n), b(n, n), c(n, n))
    do j = 1, n
       do i = 1, n
          a(i, j) = cmplx(value(i, j, 1), value(i, j, 3), 8)
          b(i, j) = cmplx(value(i, j, 2), value(i, j, 4), 8)
       end do
    end do
    sink = 0
    do r = 1, 5
       calls = 0
       call system_clock(start, rate)
       do
          c = matmul(a, b)
          sink = sink + real(c(n, n))
          a(1, 1) = a(1, 1) + 1d-300
          calls = calls + 1
          call system_clock(finish)
          if (dble(finish - start) / dble(rate) >= 1d0) exit
       end do
       rounds(r) = 8d0 * dble(n) ** 3 * dble(calls) / (dble(finish - start) / dble(rate)) / 1d9
    end do
    if (sink == 12345) print *, sink
    complex16 = median(rounds)
  end function complex16
end program matmul_peer
