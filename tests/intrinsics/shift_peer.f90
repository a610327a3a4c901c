! CSHIFT and EOSHIFT of the INTEGER arrays 1, 2, ... of the shapes (7),
! (4,3) and (3,4,2), along each DIM: scalar shifts with and without a
! scalar BOUNDARY, then SHIFT values mod(5k, 11) - 5 and BOUNDARY values
! -100 - k per line k (in storage order). One line of values per result;
! shift_cases.exe prints the same from the library's routines.
program shift_peer
  implicit none
  integer, parameter :: shifts(7) = [-9, -4, -1, 0, 1, 3, 8]
  call rank1(7)
  call rank2(4, 3)
  call rank3(3, 4, 2)
contains
  subroutine rank1(n1)
    integer, intent(in) :: n1
    integer :: a(n1), i, s
    a = [(i, i = 1, n1)]
    do i = 1, size(shifts)
       s = shifts(i)
       print '(*(I0,1X))', cshift(a, s, 1)
       print '(*(I0,1X))', eoshift(a, s, dim=1)
       print '(*(I0,1X))', eoshift(a, s, -7, 1)
    end do
  end subroutine rank1

  subroutine rank2(n1, n2)
    integer, intent(in) :: n1, n2
    integer :: a(n1, n2), i, d, s, k, nl
    integer, allocatable :: sh(:), bd(:)
    a = reshape([(i, i = 1, n1 * n2)], [n1, n2])
    do d = 1, 2
       do i = 1, size(shifts)
          s = shifts(i)
          print '(*(I0,1X))', cshift(a, s, d)
          print '(*(I0,1X))', eoshift(a, s, dim=d)
          print '(*(I0,1X))', eoshift(a, s, -7, d)
       end do
       nl = size(a) / size(a, d)
       sh = [(mod(5 * k, 11) - 5, k = 1, nl)]
       bd = [(-100 - k, k = 1, nl)]
       print '(*(I0,1X))', cshift(a, sh, d)
       print '(*(I0,1X))', eoshift(a, sh, dim=d)
       print '(*(I0,1X))', eoshift(a, sh, bd, d)
       print '(*(I0,1X))', eoshift(a, 2, bd, d)
    end do
  end subroutine rank2

  subroutine rank3(n1, n2, n3)
    integer, intent(in) :: n1, n2, n3
    integer :: a(n1, n2, n3), i, d, s, k, nl, j, others(2)
    integer, allocatable :: sh(:, :), bd(:, :)
    a = reshape([(i, i = 1, n1 * n2 * n3)], [n1, n2, n3])
    do d = 1, 3
       do i = 1, size(shifts)
          s = shifts(i)
          print '(*(I0,1X))', cshift(a, s, d)
          print '(*(I0,1X))', eoshift(a, s, dim=d)
          print '(*(I0,1X))', eoshift(a, s, -7, d)
       end do
       others = pack(shape(a), [(j /= d, j = 1, 3)])
       nl = size(a) / size(a, d)
       sh = reshape([(mod(5 * k, 11) - 5, k = 1, nl)], others)
       bd = reshape([(-100 - k, k = 1, nl)], others)
       print '(*(I0,1X))', cshift(a, sh, d)
       print '(*(I0,1X))', eoshift(a, sh, dim=d)
       print '(*(I0,1X))', eoshift(a, sh, bd, d)
       print '(*(I0,1X))', eoshift(a, 2, bd, d)
    end do
  end subroutine rank3
end program shift_peer
