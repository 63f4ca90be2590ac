library Lib;

uses
  Shared in 'a/Shared.pas';

exports
  Nothing;

begin
end.
